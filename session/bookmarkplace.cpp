/*
 * Turns the page a reader is showing into a bookmark, and finds a bookmark's page again in a
 * corpus. BookmarkOfShownPage takes the record and file number from the reading state and stores
 * the volume by its contents path. FindBookmarkedPage maps that path back to a record, then
 * FindRecordPage maps the file number to a page inside that record's range. ApplyScope then
 * supplies the labels a search would give that page.
 */
#include "session/bookmarkplace.h"

#include <array>

#include "session/citation.h"

const char* const kBookmarkPageMissingMessage = "このしおりの頁は今のコーパスにないか、読めません。";

// docID is the record's 1-based first page, and the search starts from its 0-based form. The page
// found is 0-based, so it must satisfy page + 1 <= docID + docNo - 1. For example, with docID 3
// and docNo 1, page 2 passes (3 <= 3) and page 3 fails.
bool FindRecordPage(const CCatalogue& catalogue, CIndex& index, int record, int fileNumber, uint32_t& page) {
  const NodeItemRecord& node = catalogue.Record(record);
  const int64_t first = node.docID;
  if (first < 1 || !index.FindPageByFileNumber(static_cast<uint32_t>(first - 1), fileNumber, page)) return false;
  const int64_t last = first + int64_t{node.docNo} - 1;
  return int64_t{page} + 1 <= last;
}

std::optional<Bookmark> BookmarkOfShownPage(const CReadingState& reading, const CCatalogue& catalogue) {
  Bookmark bookmark;
  int record = 0;
  switch (reading.ShownPage()) {
    case CReadingState::Shown::kNothing:
      return std::nullopt;
    case CReadingState::Shown::kVolumePage:
      record = reading.CurRecord();
      bookmark.fileNumber = reading.CurPage();
      break;
    case CReadingState::Shown::kHitPage:
      record = reading.HitVolume();
      bookmark.kind = BookmarkKind::kHitPage;
      bookmark.fileNumber = reading.HitEntry().fileNumber;
      bookmark.search = reading.HitPageSearch();
      break;
  }
  // A record with no contents node, such as a hit entry outside every volume, yields no bookmark.
  const ContentsNodeTag* volume = catalogue.FindNodeByRecord(record);
  if (volume == nullptr) return std::nullopt;
  bookmark.volumePath = ScopePath(*volume);
  bookmark.name = CitationText(u"", reading.ShownSource());
  // A hit page's name is prefixed with its keywords in 【】, in the engine's spelling.
  if (bookmark.kind == BookmarkKind::kHitPage) bookmark.name = u"【" + bookmark.search.EngineText() + u"】" + bookmark.name;
  return bookmark;
}

bool FindBookmarkedPage(const Bookmark& bookmark, const CCatalogue& catalogue, CIndex& index, BookmarkedPage& found) {
  found.record = catalogue.FindRecordByPath(bookmark.volumePath);
  const ContentsNodeTag* volume = catalogue.FindNodeByRecord(found.record);
  if (volume == nullptr || !FindRecordPage(catalogue, index, found.record, bookmark.fileNumber, found.page)) {
    return false;
  }
  // The labels a search in the volume would give the page.
  const std::array<uint32_t, 1> pages{found.page};
  // One page with a count of 0, so ApplyScope is asked for exactly this page's labels.
  const std::array<uint32_t, 1> counts{0};
  std::vector<SearchNodeTag> entries;
  ApplyScope(*volume, pages, counts, entries);
  // A page that gets no labels counts as not found, and `found.entry` is left unset.
  if (entries.empty()) return false;
  found.entry = std::move(entries.front());
  return true;
}
