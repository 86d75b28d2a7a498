#include "formkit/safe_file.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formkit/settings_store.h"

namespace formkit {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

size_t EntriesIn(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

// The names of the files created in a folder while it is watched.
class CreatedNames {
 public:
  explicit CreatedNames(const fs::path& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, dir.c_str(), IN_CREATE), 0);
  }
  ~CreatedNames() { close(fd_); }
  std::vector<std::string> Take() {
    std::vector<std::string> names;
    alignas(inotify_event) char buf[65536];
    ssize_t n;
    while ((n = read(fd_, buf, sizeof buf)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
        if (event->len > 0) names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

// Whether text is whole UTF-8 characters (no character cut short or split).
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("FADERON_TEST_TMP");
    dir_ = (tmp ? fs::path(tmp) : fs::temp_directory_path()) /
           ("safe-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { ClearSaveFaults(); }
  fs::path dir_;
};

TEST_F(SafeFileTest, ReaderTakesOnlyRegularFilesWithinTheLimit) {
  WriteText(dir_ / "ok.txt", "12345");
  std::string data;
  EXPECT_EQ(ReadRegularFile(dir_ / "ok.txt", data, 5), 0);
  EXPECT_EQ(data, "12345");
  EXPECT_EQ(ReadRegularFile(dir_ / "ok.txt", data, 4), kFileTooLarge);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(ReadRegularFile(dir_ / "missing.txt", data, 100), ENOENT);
  EXPECT_EQ(ReadRegularFile(dir_, data, 100), EISDIR);
  // A FIFO is refused at once, never waited on; a link to an endless device too.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadRegularFile(dir_ / "fifo", data, 100), kNotRegularFile);
  fs::create_symlink("/dev/zero", dir_ / "zero.pgm");
  EXPECT_EQ(ReadRegularFile(dir_ / "zero.pgm", data, 100), kNotRegularFile);
  EXPECT_EQ(FileErrorText(kNotRegularFile), "not a regular file");
}

TEST_F(SafeFileTest, SaveReplacesKeepingModeAndFollowsLinks) {
  const fs::path file = dir_ / "a.ini";
  WriteText(file, "old");
  chmod(file.c_str(), 0644);
  ASSERT_EQ(SaveFileSafely(file, "new"), 0);
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_EQ(ModeOf(file), 0644u);

  // A link is kept and its target replaced, also through a relative link in another folder.
  fs::create_directories(dir_ / "real");
  WriteText(dir_ / "real/target.ini", "old");
  chmod((dir_ / "real/target.ini").c_str(), 0640);
  fs::create_symlink("real/target.ini", dir_ / "link.ini");
  ASSERT_EQ(SaveFileSafely(dir_ / "link.ini", "linked"), 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
  EXPECT_EQ(ReadText(dir_ / "real/target.ini"), "linked");
  EXPECT_EQ(ModeOf(dir_ / "real/target.ini"), 0640u);
  EXPECT_EQ(EntriesIn(dir_ / "real"), 1u);

  // A new file follows the umask.
  const mode_t old_mask = umask(022);
  ASSERT_EQ(SaveFileSafely(dir_ / "fresh.txt", "x"), 0);
  umask(old_mask);
  EXPECT_EQ(ModeOf(dir_ / "fresh.txt"), 0644u);
  EXPECT_EQ(SaveFileSafely(dir_, "x"), EISDIR);
}

TEST_F(SafeFileTest, FailedSaveLeavesTheOldFileAndNoLeftovers) {
  const fs::path file = dir_ / "keep.txt";
  WriteText(file, "original");
  chmod(file.c_str(), 0604);
  struct Case {
    SaveStep step;
    int error;
  } cases[] = {{SaveStep::Create, EROFS}, {SaveStep::Create, EACCES},
               {SaveStep::Write, ENOSPC}, {SaveStep::Rename, EIO}};
  for (const Case& c : cases) {
    InjectSaveFault(c.step, c.error);
    EXPECT_EQ(SaveFileSafely(file, "replacement"), c.error);
    ClearSaveFaults();
    EXPECT_EQ(ReadText(file), "original");
    EXPECT_EQ(ModeOf(file), 0604u);
    EXPECT_EQ(EntriesIn(dir_), 1u);
  }
}

// Every name the folder takes saves, also where the temporary's name would be longer than
// that, and every file a save creates has a whole UTF-8 name; a longer name is refused before
// anything is written.
TEST_F(SafeFileTest, EveryNameTheFolderTakesSaves) {
  if (pathconf(dir_.c_str(), _PC_NAME_MAX) != 255) GTEST_SKIP() << "another name limit here";
  // 2-byte characters from an odd and from an even byte on: wherever a temporary's name is
  // cut, in one of the two the cut falls inside a character unless it keeps them whole.
  std::vector<std::string> names;
  for (const char* start : {"a", "ab"}) {
    std::string utf8 = start;
    while (utf8.size() + 2 <= 255) utf8 += "\xc3\xa4";
    names.push_back(utf8);
  }
  for (int length : {1, 200, 240, 241, 250, 255}) names.push_back(std::string(length, 'n'));
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const fs::path file = dir_ / name;
    CreatedNames created(dir_);
    ASSERT_EQ(SaveFileSafely(file, "first"), 0);
    ASSERT_EQ(SaveFileSafely(file, "second"), 0);
    EXPECT_EQ(ReadText(file), "second");
    ASSERT_EQ(SaveFilesTogether({{file, "together"}, {dir_ / "other.txt", "x"}}), 0);
    EXPECT_EQ(ReadText(file), "together");
    // A failed save keeps the old file.
    InjectSaveFault(SaveStep::Write, ENOSPC);
    EXPECT_EQ(SaveFileSafely(file, "lost"), ENOSPC);
    ClearSaveFaults();
    InjectSaveFault(SaveStep::Rename, EIO);
    EXPECT_EQ(SaveFilesTogether({{file, "lost"}}), EIO);
    ClearSaveFaults();
    EXPECT_EQ(ReadText(file), "together");
    EXPECT_EQ(EntriesIn(dir_), 2u);
    // Temporaries and the old files kept beside them.
    const std::vector<std::string> made = created.Take();
    EXPECT_GE(made.size(), 6u);
    for (const std::string& m : made)
      EXPECT_TRUE(IsUtf8(m)) << "a character split in a name of " << m.size() << " bytes";
    fs::remove(file);
  }
  const fs::path tooLong = dir_ / std::string(256, 'n');
  EXPECT_EQ(SaveFileSafely(tooLong, "x"), ENAMETOOLONG);
  std::string failed;
  EXPECT_EQ(SaveFilesTogether({{dir_ / "other.txt", "y"}, {tooLong, "x"}}, &failed), ENAMETOOLONG);
  EXPECT_EQ(failed, tooLong.string());
  EXPECT_EQ(ReadText(dir_ / "other.txt"), "x");
  EXPECT_EQ(EntriesIn(dir_), 1u);
}

// A file whose whole path is a few bytes short of the system's limit saves like any other
// (the temporary's path would pass the limit); one byte more the system refuses, and the save
// refuses it before anything is written.
TEST_F(SafeFileTest, PathsUpToTheSystemsLimitSave) {
  const std::string name = "a.pgm";
  for (const size_t length : {4080u, 4088u, 4094u, 4095u}) {
    SCOPED_TRACE(length);
    // Nested folders make up the rest of the path.
    std::string folder = dir_.string() + "/" + std::to_string(length);
    while (folder.size() + 1 + name.size() < length) {
      const size_t rest = length - name.size() - folder.size() - 1;
      const size_t part = rest <= 201 ? rest - 1 : rest - 200 >= 2 ? 200 : 100;
      folder += "/" + std::string(part, 'd');
    }
    fs::create_directories(folder);
    const std::string file = folder + "/" + name;
    ASSERT_EQ(file.size(), length);

    ASSERT_EQ(SaveFileSafely(file, "first"), 0);
    chmod(file.c_str(), 0640);
    ASSERT_EQ(SaveFileSafely(file, "second"), 0);
    std::string data;
    ASSERT_EQ(ReadRegularFile(file, data, 100), 0);
    EXPECT_EQ(data, "second");
    EXPECT_EQ(ModeOf(file), 0640u);
    ASSERT_EQ(SaveFilesTogether({{file, "together"}, {dir_ / "other.txt", "x"}}), 0);
    EXPECT_EQ(ReadText(file), "together");
    // Through links: one far from the file, one beside it whose target joined to the folder's
    // path would pass the limit.
    fs::create_symlink(file, dir_ / "far");
    fs::create_symlink("./" + name, folder + "/l");
    ASSERT_EQ(SaveFileSafely((dir_ / "far").string(), "far"), 0);
    EXPECT_EQ(ReadText(file), "far");
    ASSERT_EQ(SaveFileSafely(folder + "/l", "near"), 0);
    EXPECT_EQ(ReadText(file), "near");
    EXPECT_TRUE(fs::is_symlink(folder + "/l"));
    EXPECT_EQ(ModeOf(file), 0640u);
    // A failed save keeps the old file and leaves nothing behind.
    InjectSaveFault(SaveStep::Rename, EIO);
    EXPECT_EQ(SaveFileSafely(file, "lost"), EIO);
    ClearSaveFaults();
    InjectSaveFault(SaveStep::Write, ENOSPC);
    EXPECT_EQ(SaveFilesTogether({{file, "lost"}}), ENOSPC);
    ClearSaveFaults();
    EXPECT_EQ(ReadText(file), "near");
    EXPECT_EQ(EntriesIn(folder), 2u);

    const std::string over = folder + "/b" + name;
    if (length == 4095u) {
      ASSERT_EQ(over.size(), 4096u);
      EXPECT_EQ(SaveFileSafely(over, "x"), ENAMETOOLONG);
      std::string failed;
      EXPECT_EQ(SaveFilesTogether({{dir_ / "other.txt", "y"}, {over, "x"}}, &failed), ENAMETOOLONG);
      EXPECT_EQ(failed, over);
      EXPECT_EQ(ReadText(dir_ / "other.txt"), "x");
      EXPECT_EQ(EntriesIn(folder), 2u);
    }
    fs::remove(dir_ / "far");
  }
}

TEST_F(SafeFileTest, FilesSavedTogetherAreAllOrNothing) {
  WriteText(dir_ / "t1.txt", "old1");
  WriteText(dir_ / "t2.txt", "old2");
  WriteText(dir_ / "t3.txt", "old3");
  const std::vector<FileContent> files = {{dir_ / "t1.txt", "new1"},
                                          {dir_ / "t2.txt", "new2"},
                                          {dir_ / "t3.txt", "new3"},
                                          {dir_ / "t4.txt", "new4"}};
  // The third replacement fails: the first two are put back, the fourth never appears.
  InjectSaveFault(SaveStep::Rename, EIO, 2);
  std::string failed;
  EXPECT_EQ(SaveFilesTogether(files, &failed), EIO);
  ClearSaveFaults();
  EXPECT_EQ(failed, (dir_ / "t3.txt").string());
  EXPECT_EQ(ReadText(dir_ / "t1.txt"), "old1");
  EXPECT_EQ(ReadText(dir_ / "t2.txt"), "old2");
  EXPECT_EQ(ReadText(dir_ / "t3.txt"), "old3");
  EXPECT_FALSE(fs::exists(dir_ / "t4.txt"));
  EXPECT_EQ(EntriesIn(dir_), 3u);

  // A full disk while writing the new set changes nothing either.
  InjectSaveFault(SaveStep::Write, ENOSPC, 3);
  EXPECT_EQ(SaveFilesTogether(files, &failed), ENOSPC);
  ClearSaveFaults();
  EXPECT_EQ(ReadText(dir_ / "t2.txt"), "old2");
  EXPECT_EQ(EntriesIn(dir_), 3u);

  ASSERT_EQ(SaveFilesTogether(files), 0);
  EXPECT_EQ(ReadText(dir_ / "t1.txt"), "new1");
  EXPECT_EQ(ReadText(dir_ / "t4.txt"), "new4");
  EXPECT_EQ(EntriesIn(dir_), 4u);
}

TEST_F(SafeFileTest, SettingsSaveKeepsModeLinkAndOldFileOnFailure) {
  fs::create_directories(dir_ / "dotfiles");
  WriteText(dir_ / "dotfiles/Faderon.ini", "[A]\nx=1\n");
  chmod((dir_ / "dotfiles/Faderon.ini").c_str(), 0644);
  fs::create_symlink(dir_ / "dotfiles/Faderon.ini", dir_ / "Faderon.ini");
  SettingsStore store("Faderon", dir_ / "Faderon.ini");
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  store.Set("A", "x", "2");
  InjectSaveFault(SaveStep::Write, ENOSPC);
  EXPECT_EQ(store.Save(), StoreResult::WriteError);
  EXPECT_EQ(store.LastError().number, ENOSPC);
  ClearSaveFaults();
  EXPECT_EQ(ReadText(dir_ / "dotfiles/Faderon.ini"), "[A]\nx=1\n");
  ASSERT_EQ(store.Save(), StoreResult::Ok);
  EXPECT_TRUE(fs::is_symlink(dir_ / "Faderon.ini"));
  EXPECT_EQ(ReadText(dir_ / "dotfiles/Faderon.ini"), "[A]\nx=2\n");
  EXPECT_EQ(ModeOf(dir_ / "dotfiles/Faderon.ini"), 0644u);
}

}  // namespace
}  // namespace formkit
