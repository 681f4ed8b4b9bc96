// Unicode encoding forms: UTF-16, as the user interface and the engine's
// interfaces hand text over, and UTF-8, as pages and rendered documents
// hold it. Every function stays inside its buffers whatever the input.
#ifndef CODEXA_BASE_UNICODE_H_
#define CODEXA_BASE_UNICODE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends the standard UTF-8 form (1 to 4 bytes) of one code point up to
// U+10FFFF to `out`.
void AppendUtf8(uint32_t codePoint, std::string& out);

// Appends the UTF-8 form of `source` to `out` (what `out` holds stays in
// front). A surrogate pair makes one code point; an unpaired surrogate is
// written as the three bytes of its own value. Returns 0 when every unit was
// converted, 1 when `source` ends with a high surrogate (left unconverted).
int Utf16ToUtf8(std::u16string_view source, std::string& out);
// The UTF-8 form of `source`, converted as above.
std::string ToUtf8(std::u16string_view source);

// Replaces `out` with the UTF-16 form of `text`; false for malformed,
// overlong or surrogate sequences, so that mangled text is refused rather
// than read.
bool Utf8ToUtf16(std::string_view text, std::u16string& out);

// Reads UTF-16 units from [src, srcEnd) as code points into [dst, dstEnd),
// moving both cursors past what was used. Returns 0 when the source is used
// up, 1 when it ends with a high surrogate (left unread), 2 when the target
// is full.
int DecodeUtf16(const char16_t*& src, const char16_t* srcEnd, uint32_t*& dst, uint32_t* dstEnd);

// The code point a malformed byte stands for.
constexpr uint32_t kMalformedUtf8 = 0xFFFD;

// Decodes the character at `text[i]` (i < text.size()) and moves `i` past
// it, never reading past the end; a malformed byte is one character of its
// own, kMalformedUtf8. The builder counts a page's positions with it
// (tools/build/indexedtext.h), and the renderer counts them again with it.
inline uint32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b0 = byte(i);
  size_t length;
  uint32_t value;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if (b0 >= 0xC2 && b0 < 0xE0) {
    length = 2, value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 < 0xF0) {
    length = 3, value = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 < 0xF5) {
    length = 4, value = b0 & 0x07;
  } else {
    ++i;
    return kMalformedUtf8;
  }
  if (text.size() - i < length) {
    ++i;
    return kMalformedUtf8;
  }
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kMalformedUtf8;
    }
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return value;
}

// White space as the plain-text formats read it (the variant table, the
// numbers in stored names): the space and the ASCII controls tab to
// carriage return.
inline bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

#endif  // CODEXA_BASE_UNICODE_H_
