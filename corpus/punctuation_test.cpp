/*
 * Checks IsPassedOver against a table of code points and expected answers, printing any failing
 * code point in hex. The false cases cover an ideograph, the iteration mark, ideographic zero, the
 * code point just past the tone marks, kana, ASCII letters and digits, a supplementary ideograph,
 * a private-use point, a lone surrogate and U+110000.
 */
#include "corpus/punctuation.h"

#include <gtest/gtest.h>

namespace {

TEST(IsPassedOver, PunctuationSymbolsSpacesAndToneMarksButNoCharacterOfTheText) {
  struct Case {
    char32_t codePoint;
    bool passedOver;
  };
  const Case cases[] = {
      {U'、', true},  {U'。', true},     {U'，', true},  {U'「', true},      {U'』', true},  {U'《', true},
      {U'・', true},  {U'：', true},     {U'？', true},  {U'○', true},       {U'※', true},   {U'\u3000', true},
      {U' ', true},   {U'\u2028', true}, {U'+', true},   {U'\u302A', true},  {U'\u302D', true},
      {U'學', false}, {U'々', false},    {U'〇', false}, {U'\u302E', false}, {U'あ', false}, {U'A', false},
      {U'1', false},  {U'\U00020001', false}, {U'\uE004', false}, {char32_t{0xD800}, false}, {char32_t{0x110000}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPassedOver(c.codePoint), c.passedOver) << std::hex << static_cast<uint32_t>(c.codePoint);
  }
}

}  // namespace
