// The private page folder: made for this user alone, one folder per
// reader, the folders of readers gone removed, and nothing ever written or
// removed through a link someone planted.
#include "session/pagefolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "base/tempfolder_testing.h"

namespace {

namespace fs = std::filesystem;

class PageFolderTest : public TempFolderTest {
 protected:
  PageFolderTest() : TempFolderTest("codexa-pagefolder-test") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    // Pages are written only into folders no one else may enter.
    fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(m_base);
    fs::create_directories(m_elsewhere);
  }

  // The private folder Prepare makes under m_base.
  fs::path UserFolder() const { return m_base / ("codexa-" + std::to_string(::getuid())); }

  const fs::path m_base = m_folder / "base";
  const fs::path m_elsewhere = m_folder / "elsewhere";
};

TEST_F(PageFolderTest, EachReaderHasAPrivateFolderOfItsOwn) {
  CPageFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Prepare(m_base, error)) << error;
  const fs::path user = UserFolder();
  EXPECT_EQ(folder.root().parent_path(), user);
  EXPECT_TRUE(folder.root().filename().string().starts_with(std::to_string(::getpid()) + "-"));
  EXPECT_TRUE(IsPrivateFolder(user));
  EXPECT_TRUE(IsPrivateFolder(folder.root()));
  EXPECT_TRUE(IsPrivateFolder(folder.root() / "pages"));
  EXPECT_EQ(folder.PageFile("windows.html"), folder.root() / "pages" / "windows.html");
  // A second reader shares the private folder, not the page folder, and
  // its start leaves the living first one alone.
  CPageFolder again;
  ASSERT_TRUE(again.Prepare(m_base, error)) << error;
  EXPECT_EQ(again.root().parent_path(), user);
  EXPECT_NE(again.root(), folder.root());
  EXPECT_TRUE(fs::is_directory(folder.root() / "pages"));
  // Each is removed with its reader, nothing else.
  const fs::path first = folder.root();
  folder.Remove();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_directory(again.root() / "pages"));
}

// Reader folders left behind: removed when no one holds them, kept while
// their reader lives.
TEST_F(PageFolderTest, StaleReaderFoldersGo) {
  struct Case {
    const char* left;
    bool removed;
  };
  const Case cases[] = {
      {"free", true},      {"held", false},      {"missing", true},
      {"new dead", true},  {"new alive", false}, {"other", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    const std::string left = c.left;
    fs::remove_all(m_base);
    fs::create_directories(m_base);
    const fs::path user = UserFolder();
    ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
    // A process that is surely gone: a child that has been waited for.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    std::string name = std::to_string(dead) + "-abc123";
    if (left == "new dead") name = "new-" + name;
    if (left == "new alive") name = "new-" + std::to_string(::getpid()) + "-abc123";
    if (left == "other") name = "notes";
    const fs::path folder = user / name;
    fs::create_directories(folder / "pages");
    std::ofstream(folder / "pages" / "windows.html") << "old page";
    int lock = -1;
    if (left != "missing") {
      lock = ::open((folder / "lock").c_str(), O_RDWR | O_CREAT, 0600);
      ASSERT_GE(lock, 0);
      if (left == "held") {
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
      }
    }
    CPageFolder folderOfNew;
    std::string error;
    EXPECT_TRUE(folderOfNew.Prepare(m_base, error)) << error;
    EXPECT_EQ(!fs::exists(folder), c.removed);
    if (!c.removed) {
      EXPECT_EQ(ReadWholeFile(folder / "pages" / "windows.html"), "old page");
    }
    if (lock >= 0) ::close(lock);
  }
}

// Links planted in the private folder are removed as links: what they
// point at stays, however it is named.
TEST_F(PageFolderTest, StaleFoldersNeverLeadOutside) {
  for (const std::string planted : {"folder link", "pages link", "lock link", "page link"}) {
    SCOPED_TRACE(planted);
    for (const fs::path& folder : {m_base, m_elsewhere}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    const fs::path user = UserFolder();
    ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
    // What a link could reach: a free lock, a page and a folder of pages.
    std::ofstream(m_elsewhere / "lock") << "";
    std::ofstream(m_elsewhere / "victim") << "mine";
    fs::create_directory(m_elsewhere / "pages");
    std::ofstream(m_elsewhere / "pages" / "windows.html") << "mine";
    const fs::path stale = user / "1-abc123";
    if (planted == "folder link") {
      fs::create_directory_symlink(m_elsewhere, stale);
    } else {
      fs::create_directory(stale);
      std::ofstream(stale / "lock") << "";
      if (planted == "pages link") fs::create_directory_symlink(m_elsewhere / "pages", stale / "pages");
      if (planted == "lock link") {
        fs::remove(stale / "lock");
        fs::create_symlink(m_elsewhere / "lock", stale / "lock");
      }
      if (planted == "page link") {
        fs::create_directory(stale / "pages");
        fs::create_symlink(m_elsewhere / "victim", stale / "pages" / "windows.html");
      }
    }
    RemoveStaleReaderFolders(user);
    EXPECT_EQ(ReadWholeFile(m_elsewhere / "victim"), "mine");
    EXPECT_EQ(ReadWholeFile(m_elsewhere / "pages" / "windows.html"), "mine");
    EXPECT_TRUE(fs::exists(m_elsewhere / "lock"));
    // A link is not a reader folder: it stays; a real folder goes, links
    // inside it with it.
    EXPECT_EQ(fs::exists(fs::symlink_status(stale)), planted == "folder link");
  }
}

// A private folder someone else could have made or entered is passed over
// for a fresh one of a unique name.
TEST_F(PageFolderTest, PlantedFoldersAreNotUsed) {
  for (const std::string planted : {"link", "open", "file"}) {
    SCOPED_TRACE(planted);
    for (const fs::path& folder : {m_base, m_elsewhere}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    const fs::path fixed = UserFolder();
    if (planted == "link") {
      fs::create_directory_symlink(m_elsewhere, fixed);
      ::chmod(m_elsewhere.c_str(), 0700);
    } else if (planted == "open") {
      fs::create_directory(fixed);
      ::chmod(fixed.c_str(), 0777);
    } else {
      std::ofstream(fixed) << "";
    }
    CPageFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Prepare(m_base, error)) << error;
    EXPECT_NE(folder.root(), fixed);
    EXPECT_TRUE(IsPrivateFolder(folder.root()));
    EXPECT_TRUE(WritePrivateFile(folder.PageFile("windows.html"), "page"));
    EXPECT_TRUE(fs::is_empty(m_elsewhere));
  }
}

TEST_F(PageFolderTest, WritingNeverFollowsALink) {
  const fs::path victim = m_folder / "victim";
  const fs::path page = m_folder / "windows.html";
  ASSERT_TRUE(WritePrivateFile(victim, "mine"));
  fs::create_symlink(victim, page);
  EXPECT_FALSE(WritePrivateFile(page, "page"));
  EXPECT_EQ(ReadWholeFile(victim), "mine");
  // Nor a link in place of its folder.
  const fs::path linked = m_folder / "linked";
  fs::create_directory_symlink(m_folder, linked);
  EXPECT_FALSE(WritePrivateFile(linked / "victim", "page"));
  EXPECT_EQ(ReadWholeFile(victim), "mine");
  EXPECT_FALSE(WritePrivateFile({}, "x"));
}

TEST_F(PageFolderTest, BackgroundBesideThePages) {
  CPageFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Prepare(m_base, error)) << error;
  const fs::path own = m_elsewhere / "Back.gif";
  EXPECT_TRUE(folder.InstallBackground(own, "built-in"));
  EXPECT_EQ(ReadWholeFile(folder.PageFile("..") / "Back.gif"), "built-in");
  std::ofstream(own, std::ios::binary) << "GIF89a-own";
  EXPECT_TRUE(folder.InstallBackground(own, "built-in"));
  EXPECT_EQ(ReadWholeFile(folder.root() / "Back.gif"), "GIF89a-own");
}

}  // namespace
