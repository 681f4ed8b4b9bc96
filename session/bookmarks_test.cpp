// The bookmark list: its moves, its names, and its text read back, with
// every kind of damage a file may bring left out line by line.
#include "session/bookmarks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Page builds a contents-page bookmark in one fixed volume with an empty search, so that tests can
// vary only its name and, where needed, its file number (2 unless given).
Bookmark Page(std::u16string name, int file = 2) { return {BookmarkKind::kContentsPage, std::move(name), u"經部\\詩經\\卷一", file, {}}; }

// Hit builds a hit-page bookmark whose keywords are split by an ideographic space (U+3000) and
// searched in OR mode over the annotations with the last ParseQuery flag off, so a round trip has
// two keywords and the non-default options to carry.
Bookmark Hit(std::u16string name) {
  return {BookmarkKind::kHitPage, std::move(name), u"集部\\唐詩\\卷一", 107, ParseQuery(u"白鶴　山水", SearchMode::kOr, DisplayCode::kAnnotations, false)};
}

// Names gathers the names in list order, so a whole list's state is checked with a single vector
// comparison.
std::vector<std::u16string> Names(const CBookmarkList& list) {
  std::vector<std::u16string> names;
  for (const Bookmark& bookmark : list.Items()) names.push_back(bookmark.name);
  return names;
}

TEST(BookmarkListTest, RenameRemoveAndMoveWithinBounds) {
  CBookmarkList list;
  for (const char16_t* name : {u"一", u"二", u"三"}) ASSERT_TRUE(list.Add(Page(name)));
  // Starting from 一 二 三, moving index 0 down swaps it with index 1, giving 二 一 三.
  EXPECT_TRUE(list.MoveDown(0));
  // Moving index 2 up swaps it with index 1: 二 一 三 becomes 二 三 一.
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"二", u"三", u"一"}));
  // The first item cannot go up, the last cannot go down, and an index past the end is refused
  // rather than clamped.
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.MoveDown(99));
  // Runs of spaces, tabs and newlines fold to one space and the ends are trimmed, so this name is
  // stored as "參 之 頁".
  EXPECT_TRUE(list.Rename(1, u"  參\t之\n頁 "));
  EXPECT_FALSE(list.Rename(1, u" \u3000 "));  // blank: the old name stays
  // Index 3 is one past the end of a three-item list.
  EXPECT_FALSE(list.Rename(3, u"四"));
  EXPECT_TRUE(list.Remove(0));
  // After the removal only two items remain, so index 2 is out of range.
  EXPECT_FALSE(list.Remove(2));
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"參 之 頁", u"一"}));
}

TEST(BookmarkListTest, NamesAreCutWholeAndTheListIsBounded) {
  // A long name is cut, never between the halves of a surrogate pair.
  std::u16string longName(CBookmarkList::kMaxNameLength - 1, u'頁');
  // Each U+20000 takes two UTF-16 units, so the first pair starts at unit kMaxNameLength - 1;
  // cutting at kMaxNameLength would keep its high half alone, so the whole pair goes.
  longName += u"\U00020000\U00020000";
  const std::u16string fit = CBookmarkList::FitName(longName);
  EXPECT_EQ(fit, std::u16string(CBookmarkList::kMaxNameLength - 1, u'頁'));
  // Blanks the cut leaves at the end go too, so fitting twice changes
  // nothing.
  const std::u16string spaced = u"頁" + std::u16string(CBookmarkList::kMaxNameLength, u'\r') + u"頁";
  // Cutting at kMaxNameLength units keeps 頁 and kMaxNameLength - 1 carriage returns; carriage
  // returns count as blanks and are trimmed, leaving the single 頁.
  EXPECT_EQ(CBookmarkList::FitName(spaced), u"頁");
  EXPECT_EQ(CBookmarkList::FitName(CBookmarkList::FitName(longName)), fit);
  CBookmarkList list;
  // An empty name is refused, as Rename refuses a blank one.
  EXPECT_FALSE(list.Add(Page(u"")));
  // Repeated names are allowed; only the count is bounded.
  for (std::size_t i = 0; i < CBookmarkList::kMaxBookmarks; ++i) ASSERT_TRUE(list.Add(Page(u"頁")));
  // One past kMaxBookmarks is refused, and the count below shows nothing was added.
  EXPECT_FALSE(list.Add(Page(u"one too many")));
  EXPECT_EQ(list.Items().size(), CBookmarkList::kMaxBookmarks);
}

TEST(BookmarkListTest, SavedTextReadsBackTheSame) {
  CBookmarkList list;
  list.Add(Page(u"《詩經》卷一、第2頁、經部"));
  list.Add(Hit(u"【白鶴　山水】《唐詩》卷一、第107頁、集部"));
  // A catalogue may name a volume with anything, the escapes' "%" too.
  Bookmark odd = Page(u"100% 頁");
  // The volume path holds a tab, a newline and a carriage return, which would break a
  // tab-separated line, and a literal "%09", which must not read back as an escaped tab.
  odd.volumePath = u"類\t別\\書%09\n\\卷\r";
  // A negative file number must survive the text form unchanged.
  odd.fileNumber = -7;
  list.Add(odd);
  const std::string text = list.Save();
  EXPECT_EQ(text.substr(0, text.find('\n')), "codexa-bookmarks 1");
  // There is one line end for the header and one for each of the three bookmarks, so none of the
  // tabs or newlines inside the fields reach the text raw.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  CBookmarkList read;
  const BookmarkTextRead result = read.Load(text);
  EXPECT_TRUE(result.Whole());
  EXPECT_EQ(result.read, 3u);
  // This comparison needs every field equal, including each hit bookmark's parsed search.
  EXPECT_EQ(read.Items(), list.Items());
  // Line ends of another system read the same.
  std::string crlf;
  // Each LF becomes CRLF. `read` already holds three items, so the equality after this reload also
  // shows that Load replaces the list rather than appending to it.
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(read.Load(crlf).Whole());
  EXPECT_EQ(read.Items(), list.Items());
}

TEST(BookmarkListTest, LinesThatDoNotReadWholeAreLeftOut) {
  const std::string header = "codexa-bookmarks 1\n";
  const std::string good = "page\t頁\t經部\\詩經\\卷一\t2\n";
  // A contents-page line is kind, name, volume and file number separated by tabs. A hit line adds
  // keywords, mode, target and a 0/1 flag, then optional key=value fields: not=, near= from 1 to
  // 300, punctuation=ignore and regex=on.
  const struct {
    const char* name;
    std::string line;
  } damaged[] = {
      {"no such kind", "leaf\t頁\t經部\t2\n"},
      {"a field missing", "page\t頁\t經部\n"},
      {"a field too many", "page\t頁\t經部\t2\tx\n"},
      {"hit without its search", "hit\t頁\t經部\t2\n"},
      {"file number not a number", "page\t頁\t經部\t二\n"},
      {"file number too large", "page\t頁\t經部\t99999999999\n"},
      {"blank name", "page\t \t經部\t2\n"},
      {"no volume", "page\t頁\t\t2\n"},
      {"broken escape", "page\t頁%2\t經部\t2\n"},
      {"unknown escape", "page\t頁%41\t經部\t2\n"},
      {"cut UTF-8", "page\t\xE9\xA0\t經部\t2\n"},
      {"a NUL inside a number", std::string("page\t頁\t經部\t2") + '\0' + "\n"},
      {"no such mode", "hit\t頁\t經部\t2\t月\txor\t0\t1\n"},
      {"a mode in capitals", "hit\t頁\t經部\t2\t月\tAND\t0\t1\n"},
      {"an unknown option", "hit\t頁\t經部\t2\t月\tand\t0\t1\tfar=5\n"},
      {"a proximity width of 0", "hit\t頁\t經部\t2\t月\tand\t0\t1\tnear=0\n"},
      {"a proximity width beyond 300", "hit\t頁\t經部\t2\t月\tand\t0\t1\tnear=301\n"},
      {"an empty exclusion", "hit\t頁\t經部\t2\t月\tand\t0\t1\tnot=\n"},
      {"punctuation not ignored by name", "hit\t頁\t經部\t2\t月\tand\t0\t1\tpunctuation=keep\n"},
      {"an option on a contents page", "page\t頁\t經部\t2\tnot=月\n"},
      {"no mode", "hit\t頁\t經部\t2\t月\t\t0\t1\n"},
      {"no such target", "hit\t頁\t經部\t2\t月\tand\t3\t1\n"},
      {"folding not 0 or 1", "hit\t頁\t經部\t2\t月\tand\t0\t2\n"},
      {"blank keywords", "hit\t頁\t經部\t2\t\u3000 \tand\t0\t1\n"},
      {"cut short: no line end", "page\t頁\t經部\\詩經\\卷一\t2"},
  };
  // Each damaged line sits between good lines, so a skip that took its neighbours with it would
  // show up in the item count.
  for (const auto& [name, line] : damaged) {
    CBookmarkList list;
    // A line cut short can only be the last.
    const bool cutShort = line.back() != '\n';
    // A cut-short line has no line end, so nothing may follow it; a good line appended after it
    // would simply continue it.
    const BookmarkTextRead result = list.Load(header + good + line + (cutShort ? "" : good));
    EXPECT_FALSE(result.Whole()) << name;
    EXPECT_EQ(result.skipped, 1u) << name;
    // The sound lines around it are kept.
    EXPECT_EQ(list.Items().size(), cutShort ? 1u : 2u) << name;
  }
  // A text that is not ours, or of another version, gives nothing.
  for (const std::string& text : {std::string(), std::string("codexa-bookmarks 2\n") + good, good,
                                 std::string("codexa-bookmarks 1")}) {
    CBookmarkList list;
    const BookmarkTextRead result = list.Load(text);
    // Even an empty text is reported as not whole, since it lacks the header line.
    EXPECT_FALSE(result.Whole());
    EXPECT_TRUE(list.Empty());
  }
}

// A file as the reader wrote it before searches were kept as one query
// value reads back whole and is written again byte for byte.
TEST(BookmarkListTest, AnEarlierFileReadsBackUnchanged) {
  // None of these hit lines carries key=value options, and the third uses wildcard characters,
  // target 2 and flag 0.
  const std::string earlier =
      "codexa-bookmarks 1\n"
      "page\t《詩經》卷一、第2頁、經部\t經部\\詩經\\卷一\t2\n"
      "hit\t【明月　故鄉】《詩經》卷一、第1頁、經部\t經部\\詩經\\卷一\t1\t明月　故鄉\tand\t0\t1\n"
      "hit\t【鶴】x\t集部\\唐詩\\卷一\t3\t白?*鶴\tor\t2\t0\n";
  CBookmarkList list;
  EXPECT_TRUE(list.Load(earlier).Whole());
  ASSERT_EQ(list.Items().size(), 3u);
  const SearchQuery& search = list.Items()[1].search;
  EXPECT_EQ(search.keywords.size(), 2u);
  // The keywords split at the ideographic space, so the second one is 故鄉.
  EXPECT_EQ(search.keywords[1].text, u"故鄉");
  EXPECT_EQ(list.Items()[2].search.mode, SearchMode::kOr);
  EXPECT_EQ(list.Items()[2].search.target, DisplayCode::kAnnotations);
  // The trailing 0 of the third line reads as variants off.
  EXPECT_FALSE(list.Items()[2].search.variants);
  // Writing again must give the same bytes, so a search with no options adds no option fields and
  // wildcard characters pass through unescaped.
  EXPECT_EQ(list.Save(), earlier);
}

TEST(BookmarkListTest, SpacesTypedByHandReadAsTheEngineSpellsThem) {
  const std::string typed = "codexa-bookmarks 1\nhit\t【明月】x\t集部\\唐詩\\卷一\t3\t明月 故鄉\tand\t0\t1\n";
  CBookmarkList list;
  ASSERT_TRUE(list.Load(typed).Whole());
  // The ASCII space between the keywords is stored as an ideographic space, the form ParseQuery
  // produces.
  EXPECT_EQ(list.Items()[0].search.text, u"明月　故鄉");
  CBookmarkList again;
  // Once the spacing is changed on reading, saving and loading again must give equal items.
  ASSERT_TRUE(again.Load(list.Save()).Whole());
  EXPECT_EQ(again.Items(), list.Items());
}

TEST(BookmarkListTest, AProximityWidthTravelsWithTheSearchAfterTheExclusion) {
  CBookmarkList list;
  SearchQuery search = ParseQuery(u"明月　故鄉");
  search.nearWindow = 25;
  ASSERT_TRUE(list.Add({BookmarkKind::kHitPage, u"x", u"經部\\詩經\\卷一", 3, search.Exclude(u"白")}));
  const std::string text = list.Save();
  // Options follow the fixed fields in a set order, not= before near=, each one tab-separated, the
  // last ending the line.
  EXPECT_NE(text.find("\tnot=白\tnear=25\n"), std::string::npos) << text;
  CBookmarkList read;
  EXPECT_TRUE(read.Load(text).Whole());
  ASSERT_EQ(read.Items().size(), 1u);
  EXPECT_EQ(read.Items()[0].search, search);
}

TEST(BookmarkListTest, ExcludedKeywordsTravelWithTheSearch) {
  CBookmarkList list;
  SearchQuery search = ParseQuery(u"明月", SearchMode::kOr, DisplayCode::kMainText, false);
  ASSERT_TRUE(list.Add({BookmarkKind::kHitPage, u"x", u"經部\\詩經\\卷一", 3, search.Exclude(u"故鄉 %\t白?")}));
  const std::string text = list.Save();
  // In the saved text the percent sign becomes %25 and the tab %09, while the space and the
  // question mark stay literal; the percent is escaped so that a later %09 cannot be misread.
  EXPECT_NE(text.find("\tnot=故鄉 %25%09白?\n"), std::string::npos) << text;
  CBookmarkList read;
  EXPECT_TRUE(read.Load(text).Whole());
  ASSERT_EQ(read.Items().size(), 1u);
  EXPECT_EQ(read.Items()[0].search, search);
  // The excluded text reads back as two keywords, split at its space.
  EXPECT_EQ(read.Items()[0].search.excluded.size(), 2u);
}

TEST(BookmarkListTest, IgnoringPunctuationTravelsWithTheSearch) {
  CBookmarkList list;
  SearchQuery search = ParseQuery(u"差別", SearchMode::kAnd, DisplayCode::kMainText, true);
  search.ignorePunctuation = true;
  ASSERT_TRUE(list.Add({BookmarkKind::kHitPage, u"x", u"經部\\詩經\\卷一", 3, search}));
  const std::string text = list.Save();
  // kMainText is written as target 1 and the true flag as 1, with the punctuation option after
  // them.
  EXPECT_NE(text.find("\tand\t1\t1\tpunctuation=ignore\n"), std::string::npos) << text;
  CBookmarkList read;
  EXPECT_TRUE(read.Load(text).Whole());
  ASSERT_EQ(read.Items().size(), 1u);
  EXPECT_EQ(read.Items()[0].search, search);
  EXPECT_TRUE(read.Items()[0].search.ignorePunctuation);
}

TEST(BookmarkListTest, RegularExpressionsTravelWithTheSearch) {
  CBookmarkList list;
  SearchQuery search = ParseQuery(u"(.)\\1");
  search.regex = true;
  ASSERT_TRUE(list.Add({BookmarkKind::kHitPage, u"x", u"經部\\詩經\\卷一", 3, search}));
  const std::string text = list.Save();
  // The pattern's backslash has to survive the round trip along with the regex flag.
  EXPECT_NE(text.find("\tregex=on\n"), std::string::npos) << text;
  CBookmarkList read;
  EXPECT_TRUE(read.Load(text).Whole());
  ASSERT_EQ(read.Items().size(), 1u);
  EXPECT_EQ(read.Items()[0].search, search);
  EXPECT_TRUE(read.Items()[0].search.regex);
}

TEST(BookmarkListTest, AHostileTextIsBounded) {
  std::string text = "codexa-bookmarks 1\n";
  // The file holds five more lines than the list can take.
  for (std::size_t i = 0; i < CBookmarkList::kMaxBookmarks + 5; ++i) text += "page\t頁\t經部\t1\n";
  CBookmarkList list;
  const BookmarkTextRead result = list.Load(text);
  EXPECT_EQ(list.Items().size(), CBookmarkList::kMaxBookmarks);
  // The first kMaxBookmarks lines fill the list and each line beyond them is counted as skipped,
  // so an oversized file is reported as not whole.
  EXPECT_EQ(result.skipped, 5u);
  EXPECT_FALSE(result.Whole());
}

}  // namespace
