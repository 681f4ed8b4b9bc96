// The bookmarks' file: written and read back, a missing one left missing,
// a damaged one kept aside byte for byte with what read whole taken and
// written anew, an unreadable one left alone, a failed save reported.
#include "session/bookmarkfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>

#include "base/keepaside.h"
#include "writer/scratchdir.h"

namespace {

namespace fs = std::filesystem;

// 2026-12-10 22:43:20 UTC.
constexpr std::time_t kNow = 1796942600;

class BookmarkFileTest : public ::testing::Test {
 protected:
  // Local-time conversions in this process then use UTC, so anything derived from kNow comes out
  // the same on every machine.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Nothing creates this file here, so each test starts with no bookmarks file.
    m_file = m_dir / "Codexa.bookmarks";
    // There is one contents page and one hit page with a search, so a save writes both the
    // four-field and the eight-field line forms.
    m_list.Add({BookmarkKind::kContentsPage, u"《詩經》卷一、第2頁、經部", u"經部\\詩經\\卷一", 2, {}});
    m_list.Add({BookmarkKind::kHitPage, u"【明月】《詩經》卷二、第4頁、經部", u"經部\\詩經\\卷二", 4,
                ParseQuery(u"明月", SearchMode::kAnd, DisplayCode::kFullText, true)});
  }
  // This writes under the same file name that m_file carries, so loads of m_file see these bytes.
  void Write(const std::string& bytes) { m_dir.Write("Codexa.bookmarks", bytes); }
  // The file is found by name alone, so only files directly inside m_dir can be read, such as
  // keptAs.
  std::string Read(const fs::path& file) const { return m_dir.Read(file.filename().string()); }

  codexa::writer::ScratchDir m_dir;
  fs::path m_file;
  CBookmarkList m_list;
};

// A missing file loads as sound and writable with an empty list, and creates nothing. A saved list
// then reads back equal with no message.
TEST_F(BookmarkFileTest, SavedListReadsBackAndAMissingFileIsNoFault) {
  CBookmarkList read;
  BookmarkFileLoad load = LoadBookmarkFile(m_file, read, kNow);
  EXPECT_EQ(load.state, BookmarkFileState::kSound);
  EXPECT_TRUE(load.Writable());
  EXPECT_TRUE(read.Empty());
  EXPECT_FALSE(fs::exists(m_file));  // nothing written by a load
  std::string error;
  // The assertion stops here on a failed save, printing its error, so the reload below never runs
  // against a stale file.
  ASSERT_TRUE(SaveBookmarkFile(m_file, m_list, error)) << error;
  load = LoadBookmarkFile(m_file, read, kNow);
  EXPECT_EQ(load.state, BookmarkFileState::kSound);
  EXPECT_TRUE(MessageOf(load).empty());
  EXPECT_EQ(read.Items(), m_list.Items());
}

// The table pairs each damaged text with the count of bookmarks expected to be taken. Cutting 5
// bytes removes the last line's line feed, so that line is skipped and 1 is taken. The "page\tx"
// line has 2 fields where 4 are needed, so 2 are taken. A wrong header, binary bytes or an empty
// text take 0.
TEST_F(BookmarkFileTest, ADamagedFileIsKeptAsideAndWhatReadWholeIsTaken) {
  const std::string sound = m_list.Save();
  const struct {
    const char* name;
    std::string bytes;
    std::size_t taken;
  } damaged[] = {
      {"cut inside the last line", sound.substr(0, sound.size() - 5), 1},
      {"a line damaged", sound + "page\tx\n", 2},
      {"binary", std::string("\x00\xff\xfe\x01\n\x80", 6), 0},
      {"another version", "codexa-bookmarks 9\n" + sound.substr(sound.find('\n') + 1), 0},
      {"empty", "", 0},
      {"beyond the size bound", sound + std::string(kMaxBookmarkFileBytes, '#'), 2},
  };
  // All cases share one directory, so the removals at the end of each pass clear it for the next.
  for (const auto& [name, bytes, taken] : damaged) {
    SCOPED_TRACE(name);
    Write(bytes);
    CBookmarkList read;
    const BookmarkFileLoad load = LoadBookmarkFile(m_file, read, kNow);
    // This is an assertion because keptAs is used below.
    ASSERT_EQ(load.state, BookmarkFileState::kDamagedKeptAside);
    EXPECT_TRUE(load.Writable());
    // The kept-aside name depends only on the file and kNow, so it can be predicted here.
    EXPECT_EQ(load.keptAs, DamagedFileName(m_file, kNow));
    EXPECT_EQ(Read(load.keptAs), bytes);
    EXPECT_EQ(load.taken, taken);
    EXPECT_EQ(read.Items().size(), taken);
    EXPECT_NE(MessageOf(load).find(load.keptAs.string()), std::string::npos);
    // What was taken stands under the old name, sound; nothing when none was.
    CBookmarkList again;
    // The reload is sound: either the rewritten file or no file at all, which loads as sound.
    EXPECT_EQ(LoadBookmarkFile(m_file, again, kNow).state, BookmarkFileState::kSound);
    EXPECT_EQ(again.Items(), read.Items());
    // When nothing was taken, no file is written.
    EXPECT_EQ(fs::exists(m_file), taken > 0);
    // Removing the kept copy matters because every case uses the same kNow, so each would get the
    // same kept-aside name.
    fs::remove(load.keptAs);
    fs::remove(m_file);
  }
}

// A directory in the file's place is reported as unreadable and not writable, and the message
// names the path.
TEST_F(BookmarkFileTest, AnUnreadableFileIsLeftAloneAndNotWritten) {
  // The directory is made non-empty so the last check shows the load deleted nothing in it.
  fs::create_directories(m_file / "inside");
  CBookmarkList read;
  const BookmarkFileLoad load = LoadBookmarkFile(m_file, read, kNow);
  EXPECT_EQ(load.state, BookmarkFileState::kUnreadable);
  EXPECT_FALSE(load.Writable());
  EXPECT_NE(MessageOf(load).find(m_file.string()), std::string::npos);
  EXPECT_TRUE(fs::is_directory(m_file / "inside"));
}

TEST_F(BookmarkFileTest, AMissingFolderIsMadeAndAFailedSaveIsReported) {
  std::string error;
  const fs::path nested = m_dir / "new" / "Codexa.bookmarks";
  // The parent folder "new" does not exist yet, and the save has to create it.
  ASSERT_TRUE(SaveBookmarkFile(nested, m_list, error)) << error;
  // A file where its folder should be.
  EXPECT_FALSE(SaveBookmarkFile(nested / "inner.bookmarks", m_list, error));
  // The error text names the file that could not be written.
  EXPECT_NE(error.find("inner.bookmarks"), std::string::npos) << error;
  // A folder in the file's place stays a folder.
  fs::create_directories(m_dir / "taken");
  EXPECT_FALSE(SaveBookmarkFile(m_dir / "taken", m_list, error));
  EXPECT_TRUE(fs::is_directory(m_dir / "taken"));
  CBookmarkList read;
  // After the failed saves, the first save's file still reads back whole.
  EXPECT_EQ(LoadBookmarkFile(nested, read, kNow).state, BookmarkFileState::kSound);
  EXPECT_EQ(read.Items(), m_list.Items());
}

// Another reader's list is taken only when the file holds a whole list
// other than the one this reader knows; the file is never touched.
TEST_F(BookmarkFileTest, RereadTakesAnotherReadersWholeListOnly) {
  CBookmarkList other;
  other.Add({BookmarkKind::kContentsPage, u"他の窓", u"經部\\詩經\\卷一", 1, {}});
  // This stands for the text this reader last saw in the file.
  const std::string mine = m_list.Save();
  const struct {
    const char* what;
    std::optional<std::string> file;  // none: no file
    bool taken;
  } cases[] = {
      {"no file", std::nullopt, false},
      {"the text known", mine, false},
      {"another reader's list", other.Save(), true},
      {"an empty list", CBookmarkList().Save(), true},
      {"cut short", other.Save().substr(0, other.Save().size() - 3), false},
      {"not a bookmarks file", "hello\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Uses remove_all because the last part of this test makes a directory at m_file, and each
    // case must start without a file.
    fs::remove_all(m_file);
    if (c.file) Write(*c.file);
    // Fresh copies, so every case starts from the same list and known text.
    CBookmarkList list = m_list;
    std::string known = mine;
    // A header-only text counts as a whole list, so it is taken. An unended last line or a missing
    // header is not.
    EXPECT_EQ(RereadBookmarkFile(m_file, known, list), c.taken);
    CBookmarkList expected = m_list;
    if (c.taken) {
      expected = CBookmarkList();
      expected.Load(*c.file);
    }
    EXPECT_EQ(list.Items(), expected.Items());
    // When taken, known follows the file's text, so rereading the same file again would find
    // nothing new.
    EXPECT_EQ(known, c.taken ? *c.file : mine);
    if (c.file) {
      EXPECT_EQ(Read(m_file), *c.file);
    }
    EXPECT_EQ(fs::exists(m_file), c.file.has_value());
  }
  fs::remove_all(m_file);
  // A directory in the file's place is not taken, and the list stays as it was.
  fs::create_directories(m_file / "inside");
  CBookmarkList list = m_list;
  std::string known = mine;
  EXPECT_FALSE(RereadBookmarkFile(m_file, known, list));
  EXPECT_EQ(list.Items(), m_list.Items());
}

}  // namespace
