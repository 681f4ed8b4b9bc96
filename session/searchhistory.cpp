/*
 * Reads and writes the search history as tab-separated lines, newest first. Save writes each
 * record's mode, target, variants, scope record, scope path and keyword, then the query's option
 * fields. Load splits text at line ends and keeps only the lines ReadRecord accepts whole,
 * counting the rest. Add and Load both hold the list to kMaxRecords. ScopeRecordIn turns a kept
 * record back into a record of the catalogue open now.
 */
#include "session/searchhistory.h"

#include <algorithm>
#include <charconv>

#include "base/unicode.h"

const char* const kHistoryScopeMissingMessage = "この検索の範囲は今のコーパスにありません。";

namespace {

// A field reads only when from_chars consumes all of it: "7" reads, while "", "7x" and " 7" fail.
// A number beyond int's range fails too, through a non-zero errc.
bool ReadInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The fields of the older form: no scope path, no options.
constexpr std::size_t kOlderFields = 5;
// The present form's fields before the options; the keyword is the last.
constexpr std::size_t kFields = 6;

// Splits `line` at its tabs; a keyword holds none, so the count tells the
// older form from the present one.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

bool ReadRecord(std::string_view line, SearchRecord& record) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() < kOlderFields) return false;
  // Exactly five fields is the older form, with the keyword at index 4. Any longer line puts the
  // scope path at 4 and the keyword at 5, and its options start at 6. So "1\t2\t0\t7\t白日" reads 白日
  // as its keyword with no path.
  const std::size_t keywordField = fields.size() == kOlderFields ? kOlderFields - 1 : kFields - 1;
  int mode = 0, target = 0, variants = 0;
  std::u16string keyword;
  if (!ReadInt(fields[0], mode) || !ReadInt(fields[1], target) || !ReadInt(fields[2], variants) ||
      !ReadInt(fields[3], record.scopeRecord) || !Utf8ToUtf16(fields[keywordField], keyword)) {
    return false;
  }
  if (fields.size() >= kFields && !Utf8ToUtf16(fields[4], record.scopePath)) return false;
  // Each value is range-checked before its cast to the enums: mode 0 or 1, target 0 to 2, variants
  // 0 or 1.
  if (mode < 0 || mode > 1 || target < 0 || target > 2 || variants < 0 || variants > 1) return false;
  // An empty keyword field, as in "0\t0\t1\t1\t", leaves the line out.
  if (keyword.empty() || keyword.find_first_of(u"\t\n") != std::u16string::npos) return false;
  record.query = ParseQuery(keyword, static_cast<SearchMode>(mode), static_cast<DisplayCode>(target), variants == 1);
  // Each field after the keyword must read as an option of the query. One unknown or damaged
  // option, such as "far=3" or "not=", drops the whole line.
  for (std::size_t option = kFields; option < fields.size(); ++option) {
    if (!ReadOptionField(fields[option], record.query)) return false;
  }
  return true;
}

}  // namespace

void CSearchHistory::Add(SearchRecord record) {
  // Removing equal records first keeps each search once. operator== compares every field, so the
  // same keyword in another scope stays as a separate search.
  std::erase(m_records, record);
  m_records.insert(m_records.begin(), std::move(record));
  if (m_records.size() > kMaxRecords) m_records.resize(kMaxRecords);
}

std::string CSearchHistory::Save() const {
  std::string text;
  for (const SearchRecord& record : m_records) {
    const SearchQuery& query = record.query;
    text += std::to_string(static_cast<int>(query.mode)) + '\t' + std::to_string(static_cast<int>(query.target)) +
            '\t' + (query.variants ? "1" : "0") + '\t' + std::to_string(record.scopeRecord) + '\t';
    Utf16ToUtf8(record.scopePath, text);
    text += '\t';
    Utf16ToUtf8(query.text, text);
    for (const std::string& option : OptionFields(query)) text += '\t' + option;
    text += '\n';
  }
  return text;
}

std::size_t CSearchHistory::Load(std::string_view text) {
  m_records.clear();
  std::size_t skipped = 0;
  while (!text.empty()) {
    // A last line without '\n' runs to the end of the text, and the remove_prefix below, capped at
    // the size, then ends the loop. An empty line counts as skipped.
    const std::size_t end = std::min(text.find('\n'), text.size());
    SearchRecord record;
    // Once kMaxRecords lines have been kept, every later line counts as skipped, even one that
    // would read.
    if (m_records.size() < kMaxRecords && ReadRecord(text.substr(0, end), record)) {
      m_records.push_back(std::move(record));
    } else {
      ++skipped;
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return skipped;
}

int ScopeRecordIn(const SearchRecord& record, const CCatalogue& catalogue) {
  // An empty path falls back to the stored number, as the whole corpus and older lines need.
  // Otherwise the catalogue's lookup by path decides, and it gives 0 when no record has that path.
  return record.scopePath.empty() ? record.scopeRecord : catalogue.FindRecordByPath(record.scopePath);
}
