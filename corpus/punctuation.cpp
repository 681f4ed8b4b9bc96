/*
 * IsPassedOver runs three checks in order. Values past U+10FFFF are refused before ICU sees them.
 * The four tone marks are matched by range. Everything else goes by ICU's category mask P, S or Z.
 */
#include "corpus/punctuation.h"

#include <unicode/uchar.h>

namespace {

constexpr char32_t kFirstIdeographicToneMark = 0x302A;
constexpr char32_t kLastIdeographicToneMark = 0x302D;

}  // namespace

bool IsPassedOver(char32_t codePoint) {
  if (codePoint > 0x10FFFF) return false;
  if (codePoint >= kFirstIdeographicToneMark && codePoint <= kLastIdeographicToneMark) return true;
  const uint32_t mask = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
  return (mask & (U_GC_P_MASK | U_GC_S_MASK | U_GC_Z_MASK)) != 0;
}
