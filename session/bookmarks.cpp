/*
 * Keeps an ordered, bounded list of bookmarks and turns it to and from the line-based text
 * described in the header. Save writes each bookmark as tab-separated fields escaped by
 * AppendField. Load requires the header line first, then parses each further line with
 * ReadBookmark, which relies on ReadField, ReadInt and, for hit lines, ReadSearch. Names pass
 * through FitName when added, renamed and read back, so a saved list reads back equal.
 */
#include "session/bookmarks.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/unicode.h"

const char* const kBookmarksFullMessage =
    "しおりがいっぱいです。「しおりの整理」で要らないしおりを削除してから追加して下さい。";

namespace {

constexpr std::string_view kHeader = "codexa-bookmarks 1";
constexpr std::string_view kPageKind = "page";
constexpr std::string_view kHitKind = "hit";
constexpr std::size_t kPageFields = 4;
constexpr std::size_t kHitFields = 8;

// --- Fields: the escapes of tab, line breaks and "%" ---

void AppendField(std::u16string_view text, std::string& line) {
  std::string utf8;
  Utf16ToUtf8(text, utf8);
  for (const char c : utf8) {
    switch (c) {
      case '\t': line += "%09"; break;
      case '\n': line += "%0A"; break;
      case '\r': line += "%0D"; break;
      case '%': line += "%25"; break;
      default: line += c;
    }
  }
}

// Any "%" not followed by one of the four escapes rejects the field. A trailing "%0" is too short
// to match, so it fails too, as does invalid UTF-8.
bool ReadField(std::string_view field, std::u16string& text) {
  std::string utf8;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      utf8 += field[i];
      continue;
    }
    const std::string_view escape = field.substr(i, 3);
    if (escape == "%09") utf8 += '\t';
    else if (escape == "%0A") utf8 += '\n';
    else if (escape == "%0D") utf8 += '\r';
    else if (escape == "%25") utf8 += '%';
    else return false;
    // Together with the loop's ++i, this steps past the two escape digits.
    i += 2;
  }
  return Utf8ToUtf16(utf8, text);
}

bool ReadInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Accepts only a non-empty text that is wholly a decimal int: "12x", " 3" and "" all fail.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The tab-separated fields of `line`.
std::vector<std::string_view> SplitFields(std::string_view line) {
  // Always yields at least one field. A trailing tab adds an empty field, so "a\t" gives "a" and
  // "".
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The caller ensures at least kHitFields fields, so indices 4 to 7 exist.
bool ReadSearch(const std::vector<std::string_view>& fields, SearchQuery& search) {
  std::u16string keyword;
  SearchMode mode = SearchMode::kAnd;
  int target = 0;
  int variants = 0;
  if (!ReadField(fields[4], keyword) || !ModeOfName(fields[5], mode)) return false;
  // Limits target to 0..2 before it is cast to DisplayCode.
  if (!ReadInt(fields[6], target) || target < 0 || target > 2) return false;
  if (!ReadInt(fields[7], variants) || variants < 0 || variants > 1) return false;
  // Held in the engine's spelling, as a search run gives it and Save
  // writes it, so that a file with spaces typed by hand reads back the same.
  search = ParseQuery(keyword, mode, static_cast<DisplayCode>(target), variants == 1);
  search.text = search.EngineText();
  // Fields after the eighth are option fields, and any field that fails to read rejects the whole
  // line.
  for (std::size_t option = kHitFields; option < fields.size(); ++option) {
    std::u16string text;
    if (!ReadField(fields[option], text) || !ReadOptionField(ToUtf8(text), search)) return false;
  }
  return !search.keywords.empty();
}

bool ReadBookmark(std::string_view line, Bookmark& bookmark) {
  const std::vector<std::string_view> fields = SplitFields(line);
  const bool hit = fields[0] == kHitKind;
  if (!hit && fields[0] != kPageKind) return false;
  // A page line needs exactly 4 fields; a hit line needs at least 8.
  if (hit ? fields.size() < kHitFields : fields.size() != kPageFields) return false;
  bookmark.kind = hit ? BookmarkKind::kHitPage : BookmarkKind::kContentsPage;
  // A name mended by hand is taken as the list would have kept it.
  if (!ReadField(fields[1], bookmark.name)) return false;
  bookmark.name = CBookmarkList::FitName(bookmark.name);
  if (bookmark.name.empty()) return false;
  if (!ReadField(fields[2], bookmark.volumePath) || bookmark.volumePath.empty()) return false;
  // Any int is accepted here, including a negative one; the range is left to whoever finds the
  // page.
  if (!ReadInt(fields[3], bookmark.fileNumber)) return false;
  return !hit || ReadSearch(fields, bookmark.search);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

std::u16string CBookmarkList::FitName(std::u16string_view name) {
  std::u16string fit(name);
  std::replace_if(fit.begin(), fit.end(), [](char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }, u' ');
  fit.erase(fit.begin(), std::find_if_not(fit.begin(), fit.end(), IsBlank));
  // Example: if unit 199 is a high surrogate, the cut falls at 199, so the pair is dropped whole
  // rather than split.
  if (fit.size() > kMaxNameLength) {
    std::size_t cut = kMaxNameLength;
    // Never between the halves of a surrogate pair.
    if (fit[cut - 1] >= 0xD800 && fit[cut - 1] <= 0xDBFF) --cut;
    fit.resize(cut);
  }
  // After the cut, which may leave blanks at the end: a name fitted once
  // stays as it is when fitted again, as it is when read back.
  fit.erase(std::find_if_not(fit.rbegin(), fit.rend(), IsBlank).base(), fit.end());
  return fit;
}

bool CBookmarkList::Add(Bookmark bookmark) {
  bookmark.name = FitName(bookmark.name);
  // The name is fitted first, so a name that is only blanks is refused even when the list has
  // room.
  if (m_items.size() >= kMaxBookmarks || bookmark.name.empty()) return false;
  m_items.push_back(std::move(bookmark));
  return true;
}

bool CBookmarkList::Rename(std::size_t index, std::u16string_view name) {
  std::u16string fit = FitName(name);
  if (index >= m_items.size() || fit.empty()) return false;
  m_items[index].name = std::move(fit);
  return true;
}

bool CBookmarkList::Remove(std::size_t index) {
  if (index >= m_items.size()) return false;
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool CBookmarkList::MoveUp(std::size_t index) {
  if (index == 0 || index >= m_items.size()) return false;
  std::swap(m_items[index - 1], m_items[index]);
  return true;
}

bool CBookmarkList::MoveDown(std::size_t index) { return index + 1 < m_items.size() && MoveUp(index + 1); }

std::string CBookmarkList::Save() const {
  std::string text(kHeader);
  text += '\n';
  for (const Bookmark& bookmark : m_items) {
    const bool hit = bookmark.kind == BookmarkKind::kHitPage;
    text += hit ? kHitKind : kPageKind;
    text += '\t';
    AppendField(bookmark.name, text);
    text += '\t';
    AppendField(bookmark.volumePath, text);
    text += '\t' + std::to_string(bookmark.fileNumber);
    if (hit) {
      text += '\t';
      // The engine's spelling is written, which is what ReadSearch makes of the text it reads
      // back.
      AppendField(bookmark.search.EngineText(), text);
      text += '\t';
      text += ModeName(bookmark.search.mode);
      text += '\t' + std::to_string(static_cast<int>(bookmark.search.target)) + (bookmark.search.variants ? "\t1" : "\t0");
      for (const std::string& option : OptionFields(bookmark.search)) {
        std::u16string field;
        // Option fields are UTF-8 and go through UTF-16 only so that AppendField can escape them.
        Utf8ToUtf16(option, field);
        text += '\t';
        AppendField(field, text);
      }
    }
    text += '\n';
  }
  return text;
}

BookmarkTextRead CBookmarkList::Load(std::string_view text) {
  // The list is cleared first, so a text with a bad header leaves the list empty.
  m_items.clear();
  BookmarkTextRead result;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its line feed may have been cut short.
    const bool ended = end != std::string_view::npos;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(ended ? end + 1 : text.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      // The header must end with a line feed: "codexa-bookmarks 1" alone does not count as headed.
      result.headed = ended && line == kHeader;
      if (!result.headed) return result;
      continue;
    }
    Bookmark bookmark;
    // Lines beyond kMaxBookmarks and an unended last line are counted as skipped, which makes
    // Whole() false.
    if (ended && m_items.size() < kMaxBookmarks && ReadBookmark(line, bookmark)) {
      m_items.push_back(std::move(bookmark));
      ++result.read;
    } else {
      ++result.skipped;
    }
  }
  return result;
}
