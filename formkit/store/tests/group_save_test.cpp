#include <fcntl.h>
#include <fnmatch.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file_test_support.h"
#include "formkit/safe_file.h"

namespace formkit {
namespace {

namespace fs = std::filesystem;

// A file's bytes, "missing" where there is no file.
std::string Bytes(const fs::path& p) {
  std::string data;
  return ReadRegularFile(p, data, 1000) == 0 ? data : "missing";
}

void Put(const fs::path& p, const std::string& text) {
  fs::remove(p);
  filetest::WriteText(p, text);
}

class GroupSaveTest : public filetest::SaveFolderTest {
 protected:
  // The case's folder emptied, then holding these files.
  void Fresh(const std::vector<std::pair<fs::path, std::string>>& files) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [path, content] : files) Put(path, content);
  }
};

// The file systems a group save meets: exchanges and renames without replacing; no exchange
// (such as a network file system's); neither.
constexpr unsigned kRenameKinds[] = {0, RENAME_EXCHANGE, RENAME_EXCHANGE | RENAME_NOREPLACE};
const char* RenameKindWords(unsigned refused) {
  return refused == 0 ? "" : refused == RENAME_EXCHANGE ? ", no exchange" : ", no exchange nor no-replace";
}

// A group that names one file twice (by its name or through a link) saves the content named
// last, and a failure at any replacement leaves every file as it was, whether the old files
// keep a second name or swap names with the new ones; an old content that cannot be put back
// is reported under a name that says it is the old content. One name in two folders is two
// files.
TEST_F(GroupSaveTest, AGroupNamingOneFileTwiceIsAllOrNothing) {
  const fs::path a = dir_ / "a.txt", b = dir_ / "b.txt", n = dir_ / "n.txt", la = dir_ / "la";
  fs::create_symlink("a.txt", la);
  struct Row {
    const char* group;  // a.txt, b.txt, n.txt (new) and la, a link to a.txt
    SaveStep step;      // its call number `after` + 1 fails; after < 0: none
    int after;
    int result;
    int reported;  // the entry of the group reported, -1 for none
    const char *a, *b, *n;
    bool restoreFails = false;  // every put back fails: a.txt is left replaced
  };
  const Row rows[] = {
      {"a a b", SaveStep::Rename, -1, 0, -1, "a1", "b2", "missing"},
      {"a a b", SaveStep::Rename, 0, EIO, 1, "oldA", "oldB", "missing"},
      {"a a b", SaveStep::Rename, 1, EIO, 2, "oldA", "oldB", "missing"},
      {"a a b", SaveStep::Rename, 2, 0, -1, "a1", "b2", "missing"},
      {"a a b", SaveStep::Write, 1, ENOSPC, 1, "oldA", "oldB", "missing"},
      {"a a b", SaveStep::Rename, 1, EIO, 2, "a1", "oldB", "missing", true},
      {"a la b", SaveStep::Rename, 0, EIO, 1, "oldA", "oldB", "missing"},
      {"a la b", SaveStep::Rename, 1, EIO, 2, "oldA", "oldB", "missing"},
      {"a la b", SaveStep::Rename, 2, 0, -1, "la1", "b2", "missing"},
      {"a b la", SaveStep::Rename, 0, EIO, 1, "oldA", "oldB", "missing"},
      {"a b la", SaveStep::Rename, 1, EIO, 2, "oldA", "oldB", "missing"},
      {"a b la", SaveStep::Rename, 2, 0, -1, "la2", "b1", "missing"},
      {"n n b", SaveStep::Rename, 1, EIO, 2, "oldA", "oldB", "missing"},
      {"n n b", SaveStep::Rename, 2, 0, -1, "oldA", "b2", "n1"},
  };
  for (const unsigned refused : kRenameKinds) {
  for (const bool swap : {false, true}) {
    // Without exchange, an old file needs a second name: where it is refused, so is the save.
    if (swap && refused != 0) continue;
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.group << ", call " << row.after + 1 << " of step "
                                      << static_cast<int>(row.step) << (swap ? ", swap" : "")
                                      << RenameKindWords(refused));
      Put(a, "oldA");
      chmod(a.c_str(), 0640);
      Put(b, "oldB");
      std::vector<FileContent> files;
      std::istringstream names(row.group);
      for (std::string name; names >> name;) {
        const fs::path path = name == "la" ? la : dir_ / (name + ".txt");
        files.push_back({path, name + std::to_string(files.size())});
      }
      // A second name refused: the old and the new files swap names.
      if (swap) InjectSaveFault(SaveStep::Link, EPERM);
      RefuseRenameFlags(refused);
      if (row.after >= 0) InjectSaveFault(row.step, row.step == SaveStep::Write ? ENOSPC : EIO, row.after);
      if (row.restoreFails) InjectSaveFault(SaveStep::Restore, EACCES);
      GroupSaveFailure failed;
      EXPECT_EQ(SaveFilesTogether(files, &failed), row.result);
      ClearSaveFaults();
      EXPECT_EQ(failed.path, row.reported < 0 ? "" : files[static_cast<size_t>(row.reported)].path);
      EXPECT_EQ(Bytes(a), row.a);
      EXPECT_EQ(Bytes(b), row.b);
      EXPECT_EQ(Bytes(n), row.n);
      EXPECT_EQ(filetest::ModeOf(a), 0640u);
      EXPECT_TRUE(fs::is_symlink(la));
      if (row.restoreFails) {
        ASSERT_EQ(failed.notPutBack.size(), 1u);
        const NotPutBack& left = failed.notPutBack[0];
        EXPECT_EQ(left.path, a.string());
        EXPECT_EQ(Bytes(left.oldContent), "oldA");
        EXPECT_TRUE(left.oldContent.size() > 4 &&
                    left.oldContent.compare(left.oldContent.size() - 4, 4, ".old") == 0)
            << left.oldContent;
        fs::remove(left.oldContent);
      } else {
        EXPECT_TRUE(failed.notPutBack.empty()) << NotPutBackText(failed);
      }
      EXPECT_EQ(filetest::EntriesIn(dir_), row.n == std::string("missing") ? 3u : 4u);
      fs::remove(n);
    }
  }
  }
  const fs::path one = dir_ / "one/a.txt", two = dir_ / "two/a.txt";
  fs::create_directories(one.parent_path());
  fs::create_directories(two.parent_path());
  Put(one, "old1");
  Put(two, "old2");
  EXPECT_EQ(SaveFilesTogether({{one, "new1"}, {two, "new2"}}), 0);
  EXPECT_EQ(Bytes(one) + " " + Bytes(two), "new1 new2");
  EXPECT_EQ(filetest::EntriesIn(one.parent_path()) + filetest::EntriesIn(two.parent_path()), 2u);
}

// Another process exchanges t.pgm with x.pgm (or moves a file, or takes a new file's name) while
// a group save of t.pgm and n.pgm (new where the row says) runs, and the save fails at n.pgm's replacement: every file
// keeps its content under the names the other process gave, or the words name what was not
// put back. The save holds between its steps; the change is made just after the one named.
TEST_F(GroupSaveTest, AGroupSaveActsOnTheFilesItFoundWhileNamesChange) {
  const fs::path t = dir_ / "t.pgm", x = dir_ / "x.pgm", n = dir_ / "n.pgm";
  const fs::path away = dir_ / "away";
  enum Moment { kAtTsAttributes, kAtNsOpen, kAfterLink, kAfterReplace, kAfterPutBack };
  const struct Row {
    const char* what;
    Moment moment;
    bool swap;       // t.pgm gets no second name: the new and the old file swap names
    bool nNew;       // n.pgm is a new file, saved first and exchanged in t's place
    bool moveAway;   // t.pgm is moved out of the folder instead of exchanged
    bool appear;     // n.pgm is new, and another file takes its name instead
    bool noProc;     // /proc/self/fd does not serve
    int result;
    const char *t, *x, *n;  // afterwards
  } rows[] = {
      {"no /proc, exchanged while t.pgm's attributes are read", kAtTsAttributes, false, false,
       false, false, true, kFileChanged, "x", "old t", "old n"},
      {"exchanged while n.pgm is opened", kAtNsOpen, false, false, false, false, false,
       kFileChanged, "x", "old t", "old n"},
      {"exchanged after t.pgm's second name", kAfterLink, false, false, false, false, false,
       kFileChanged, "x", "old t", "old n"},
      {"exchanged after t.pgm's replacement", kAfterReplace, false, false, false, false, false,
       EIO, "x", "old t", "old n"},
      {"exchanged after t.pgm was put back", kAfterPutBack, false, false, false, false, false,
       EIO, "x", "old t", "old n"},
      {"swapping, exchanged while n.pgm is opened", kAtNsOpen, true, false, false, false, false,
       kFileChanged, "x", "old t", "old n"},
      {"swapping, exchanged after t.pgm's replacement", kAfterReplace, true, false, false, false,
       false, EIO, "x", "old t", "old n"},
      {"new n.pgm exchanged after its replacement", kAfterReplace, false, true, false, false,
       false, EIO, "old t", "missing", "x"},
      {"moved away after t.pgm's replacement", kAfterReplace, false, false, true, false, false,
       EIO, "old t", "x", "old n"},
      {"another file takes the new n.pgm's name after t.pgm's replacement", kAfterReplace, false,
       false, false, true, false, kFileChanged, "old t", "x", "other"},
  };
  for (const unsigned refused : kRenameKinds) {
  for (const Row& row : rows) {
    if (row.swap && refused != 0) continue;  // refused there (above)
    SCOPED_TRACE(std::string(row.what) + RenameKindWords(refused));
    fs::remove_all(away);
    fs::create_directories(away);
    Put(t, "old t");
    Put(x, "x");
    fs::remove(n);
    if (!row.nNew && !row.appear) Put(n, "old n");
    // The file exchanged with x.pgm: t.pgm, or the new n.pgm.
    const fs::path changed = row.nNew ? n : t;
    const auto change = [&] {
      if (row.appear) {
        Put(n, "other");
      } else if (row.moveAway) {
        ASSERT_EQ(rename(changed.c_str(), (away / "t.pgm").c_str()), 0);
      } else {
        ASSERT_EQ(renameat2(AT_FDCWD, changed.c_str(), AT_FDCWD, x.c_str(), RENAME_EXCHANGE), 0)
            << std::strerror(errno);
      }
    };
    const std::vector<FileContent> files =
        row.nNew ? std::vector<FileContent>{{n, "new n"}, {t, "new t"}}
                 : std::vector<FileContent>{{t, "new t"}, {n, "new n"}};
    if (row.swap) InjectSaveFault(SaveStep::Link, EPERM);
    RefuseRenameFlags(refused);
    if (!row.appear) InjectSaveFault(SaveStep::Rename, EIO, 1);  // the second file's fails
    if (row.noProc) InjectSaveFault(SaveStep::ProcFd, ENOENT);
    InjectAttributeChange([&, changed = false](const std::string&) mutable {
      if (row.moment == kAtTsAttributes && !std::exchange(changed, true)) change();
    });
    int opens = 0;
    InjectOldFileOpen([&](OldFileOpen how) {
      if (how == OldFileOpen::Read && ++opens == 2 && row.moment == kAtNsOpen) change();
    });
    InjectGroupSaveStep([&](SaveStep done, const std::string& path) {
      const SaveStep at = row.moment == kAfterLink      ? SaveStep::Link
                          : row.moment == kAfterReplace ? SaveStep::Rename
                                                        : SaveStep::Restore;
      if (row.moment >= kAfterLink && done == at && path == changed.string()) change();
    });
    GroupSaveFailure failed;
    const int e = SaveFilesTogether(files, &failed);
    ClearSaveFaults();
    EXPECT_EQ(FileErrorText(e), FileErrorText(row.result));
    EXPECT_EQ(failed.path, row.result == kFileChanged && !row.appear ? t.string() : files[1].path);
    EXPECT_EQ(Bytes(t) + ", " + Bytes(x) + ", " + Bytes(n),
              std::string(row.t) + ", " + row.x + ", " + row.n);
    EXPECT_TRUE(failed.notPutBack.empty()) << NotPutBackText(failed);
    EXPECT_EQ(filetest::EntriesIn(dir_), row.nNew ? 3u : 4u);  // with the folder away
    EXPECT_EQ(filetest::EntriesIn(away), row.moveAway ? 1u : 0u);
    if (row.moveAway) {
      EXPECT_EQ(Bytes(away / "t.pgm"), "new t");
    }
  }
  }
}

// The contents of the names of a folder other than those given, sorted and joined by ", ".
std::string OtherContents(const fs::path& dir, const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end())
      others.push_back(entry.is_directory() ? OtherContents(entry.path(), {}) : Bytes(entry.path()));
  }
  std::sort(others.begin(), others.end());
  std::string joined;
  for (const std::string& o : others) joined += (joined.empty() || o.empty() ? "" : ", ") + o;
  return joined;
}

// A failed group save of t.pgm (new or old) and n.pgm removes the new t.pgm only as the file it
// made, puts the old one back only in its new file's place, and gives a file found in the place
// of the file it found its name back checked: another process exchanges two names once while
// the save holds just before that removal, put-back or swap back, or moves a file to a name
// once the save checked the file there for its removal, and every file keeps its content under
// the names the other process gave, with nothing reported left. With no fault, an exchange of
// t.pgm and n.pgm after t.pgm's replacement refuses n.pgm. The swap back where a second change
// moved the new file away gives the other file its name back and says what is where.
TEST_F(GroupSaveTest, AFailedGroupSaveRemovesOnlyTheFilesItMade) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm", x = dir_ / "x.pgm", y = dir_ / "y.pgm";
  const fs::path away = dir_ / "away";
  enum Change { kExchange, kMove };  // a and b exchanged; a moved to b (the name held at: "")
  // Held names besides patterns: the old t.pgm's second name, and another of its names aside.
  const char *kSecondName = "second name", *kOldAside = "old aside";
  const struct Row {
    const char* what;
    bool tNew;                  // else t.pgm is "old t" (x.pgm takes its name after its second
                                // name, where the save holds at the swap back)
    const char* afterReplace;   // exchanged with t.pgm just after its replacement, or ""
    GroupSaveHold hold;
    const char* heldName;       // the save holds at a name of this pattern (or kind), and
    Change change;              // a and b are changed
    const char *a, *b;
    bool fault;                 // n.pgm's replacement fails
    int result;
    const char* after;          // t, n, x, y
    const char* others = "";    // the contents under other names (away included)
    const char* words = "";     // what is left, "{}" for the folder
    bool anyRename = false;     // also without renames that do not replace
  } rows[] = {
      {"t.pgm and x.pgm exchanged at the new t.pgm's removal", true, "", GroupSaveHold::Remove,
       "t.pgm", kExchange, "t.pgm", "x.pgm", true, EIO, "x, old n, missing, y", "", "", true},
      {"t.pgm and n.pgm exchanged at the new t.pgm's removal", true, "", GroupSaveHold::Remove,
       "t.pgm", kExchange, "t.pgm", "n.pgm", true, EIO, "old n, missing, x, y", "", "", true},
      {"no fault: exchanged after t.pgm's replacement and again at its removal", true, "n.pgm",
       GroupSaveHold::Remove, "n.pgm", kExchange, "t.pgm", "n.pgm", false, kFileChanged,
       "missing, old n, x, y", "", "", true},
      {"x.pgm moved to t.pgm once the new t.pgm is checked for its removal", true, "",
       GroupSaveHold::Checked, "t.pgm", kMove, "x.pgm", "", true, EIO, "x, old n, missing, y"},
      {"x.pgm moved to the old t.pgm's second name once it is checked for its removal", false,
       "", GroupSaveHold::Checked, kSecondName, kMove, "x.pgm", "", false, 0,
       "new t, new n, missing, y", "x"},
      {"x.pgm moved to the old t.pgm's name aside once it is checked for its removal", false,
       "", GroupSaveHold::Checked, kOldAside, kMove, "x.pgm", "", false, 0,
       "new t, new n, missing, y", "x"},
      {"x.pgm took t.pgm's name, and t.pgm and y.pgm exchanged before it gets it back", false,
       "", GroupSaveHold::SwapBack, "t.pgm", kExchange, "t.pgm", "y.pgm", false, kFileChanged,
       "x, old n, old t, y"},
      {"x.pgm took t.pgm's name, and the new t.pgm moved to z.pgm before it gets it back", false,
       "", GroupSaveHold::SwapBack, "t.pgm", kMove, "t.pgm", "z.pgm", false, kFileChanged,
       "x, old n, old t, y"},
      {"x.pgm took t.pgm's name, and the new t.pgm moved out of the folder before it gets it back",
       false, "", GroupSaveHold::SwapBack, "t.pgm", kMove, "t.pgm", "away/t.pgm", false,
       kFileChangedNotUndone, "x, old n, old t, y", "new t",
       "{}/t.pgm could not be put back (another process moved the new file out of its folder): "
       "its old content is in {}/x.pgm"},
      {"t.pgm and x.pgm exchanged as the old t.pgm is put back", false, "",
       GroupSaveHold::PutBack, "t.pgm", kExchange, "t.pgm", "x.pgm", true, EIO,
       "x, old n, old t, y", "", "", true},
  };
  for (const unsigned refused : kRenameKinds) {
    for (const Row& row : rows) {
      // Exchanges only: a swap back, an old file's name aside.
      if ((row.hold == GroupSaveHold::SwapBack || row.heldName == kOldAside) && refused != 0)
        continue;
      // Without renames that do not replace, a name is checked, then removed (README).
      if (!row.anyRename && (refused & RENAME_NOREPLACE)) continue;
      SCOPED_TRACE(testing::Message() << row.what << RenameKindWords(refused));
      fs::remove_all(dir_);
      fs::create_directories(away);
      if (!row.tNew) Put(t, "old t");
      Put(n, "old n");
      Put(x, "x");
      Put(y, "y");
      const auto exchange = [&](const char* a, const char* b) {
        ASSERT_EQ(renameat2(AT_FDCWD, (dir_ / a).c_str(), AT_FDCWD, (dir_ / b).c_str(),
                            RENAME_EXCHANGE), 0) << std::strerror(errno);
      };
      RefuseRenameFlags(refused);
      if (row.fault) InjectSaveFault(SaveStep::Rename, EIO, 1);
      // The old t.pgm's name taken by x.pgm (exchanged) once it has its second name.
      std::string secondName;  // the old t.pgm's, found once it is made
      InjectGroupSaveStep([&](SaveStep done, const std::string& path) {
        if (path != t.string()) return;
        for (const auto& entry : fs::directory_iterator(dir_)) {
          if (done == SaveStep::Link &&
              fnmatch("t.pgm.saving-*.old", entry.path().filename().c_str(), 0) == 0)
            secondName = entry.path().string();
        }
        if (row.hold == GroupSaveHold::SwapBack && done == SaveStep::Link)
          exchange("t.pgm", "x.pgm");
        if (*row.afterReplace && done == SaveStep::Rename) exchange("t.pgm", row.afterReplace);
      });
      const auto heldThere = [&](const std::string& path) {
        if (row.heldName == kSecondName) return path == secondName;
        const std::string pattern =
            (dir_ / (row.heldName == kOldAside ? "t.pgm.saving-*.old" : row.heldName)).string();
        return fnmatch(pattern.c_str(), path.c_str(), 0) == 0 &&
               (row.heldName != kOldAside || path != secondName);
      };
      int held = 0;
      InjectGroupSaveHold([&](GroupSaveHold at, const std::string& path) {
        if (at != row.hold || !heldThere(path) || held++ > 0) return;
        if (row.change == kExchange) {
          exchange(row.a, row.b);
        } else {
          const std::string to = *row.b ? (dir_ / row.b).string() : path;
          ASSERT_EQ(rename((dir_ / row.a).c_str(), to.c_str()), 0) << std::strerror(errno);
        }
      });
      GroupSaveFailure failed;
      const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
      ClearSaveFaults();
      EXPECT_EQ(held > 0, true);
      EXPECT_EQ(FileErrorText(e), FileErrorText(row.result));
      if (e != 0) {
        EXPECT_EQ(failed.path, row.fault || row.hold == GroupSaveHold::Remove ? n.string() : t.string());
      }
      EXPECT_EQ(Bytes(t) + ", " + Bytes(n) + ", " + Bytes(x) + ", " + Bytes(y), row.after);
      EXPECT_EQ(OtherContents(dir_, {"t.pgm", "n.pgm", "x.pgm", "y.pgm"}), row.others);
      std::string words = row.words;
      for (size_t at; (at = words.find("{}")) != std::string::npos;) words.replace(at, 2, dir_.string());
      EXPECT_EQ(NotPutBackText(failed), words);
    }
  }
}

// Every name of a folder other than those given, with its content ("name=content"), sorted.
std::vector<std::string> OtherNames(const fs::path& dir, const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end())
      others.push_back(name + "=" + Bytes(entry.path()));
  }
  std::sort(others.begin(), others.end());
  return others;
}

// Every name of the folder but those given is in the words.
void ExpectEveryOtherNameSaid(const fs::path& dir, const std::vector<std::string>& known,
                              const std::string& words) {
  for (const std::string& other : OtherNames(dir, known)) {
    const std::string name = other.substr(0, other.find('='));
    EXPECT_NE(words.find((dir / name).string()), std::string::npos)
        << other << " left unsaid: " << words;
  }
}

// What a failed group save says is where it says: a new content under the name said to hold it,
// an old content (checked) likewise; a name the save could not check or remove is only named.
// contents: for each file saved, its new and its old content. Names another program keeps
// exchanging (swapped) stand for each other: a content said to be under one is under either.
void ExpectWordsTrue(const GroupSaveFailure& failed,
                     const std::map<std::string, std::pair<std::string, std::string>>& contents,
                     const std::vector<fs::path>& swapped = {}) {
  // What the name holds: its content, or those of every swapped name where it is one.
  const auto held = [&swapped](const std::string& path) {
    std::vector<std::string> all = {Bytes(path)};
    if (std::find(swapped.begin(), swapped.end(), fs::path(path)) != swapped.end()) {
      all.clear();
      for (const fs::path& p : swapped) all.push_back(Bytes(p));
    }
    return all;
  };
  const auto holds = [&](const std::string& path, const std::string& content) {
    const std::vector<std::string> all = held(path);
    return std::find(all.begin(), all.end(), content) != all.end();
  };
  const auto named = [&](const std::string& path) {
    const std::vector<std::string> all = held(path);
    return std::any_of(all.begin(), all.end(), [](const std::string& c) { return c != "missing"; });
  };
  for (const NotPutBack& n : failed.notPutBack) {
    SCOPED_TRACE(NotPutBackText(failed));
    const auto file = contents.find(n.saved);
    ASSERT_NE(file, contents.end()) << n.saved;
    const auto& [fresh, old] = file->second;
    if (!n.otherAt.empty()) {
      EXPECT_TRUE(named(n.otherAt)) << n.otherAt;
      continue;
    }
    const bool checked = !n.leftName || n.error == kFileChanged || n.error == kOldContentKeptAside;
    if (!n.path.empty()) {
      EXPECT_TRUE(checked && !n.partial ? holds(n.path, fresh) : named(n.path))
          << n.path << " holds " << held(n.path)[0];
    }
    if (!n.oldContent.empty()) {
      EXPECT_TRUE(checked && !n.partial && n.unchecked == 0 ? holds(n.oldContent, old)
                                                             : named(n.oldContent))
          << n.oldContent << " holds " << held(n.oldContent)[0];
    }
  }
}

// A check that fails proves nothing: one check (or two in a row, or every one from then on) of a
// group save of a.txt, b.txt and c.txt fails, at each check in turn, while c.txt's replacement
// fails, with and without the put-backs failing, on every kind of file system. No old content
// is ever lost, every name the save leaves besides the three is in its words, what the words say
// is where they say, and no word blames another process, says a file left its folder, or says
// c.txt (never replaced) could not be put back.
TEST_F(GroupSaveTest, AFailedCheckRemovesNothingAndEveryLeftNameIsSaid) {
  // Hundreds of saves: on a tmpfs of the case's own where the system allows it (no waits for
  // the disk), else where the folder is.
  filetest::TmpfsIfAllowed(dir_);
  const fs::path at = dir_ / "at";
  const fs::path a = at / "a.txt", b = at / "b.txt", c = at / "c.txt";
  int runs = 0;
  for (const unsigned refused : kRenameKinds) {
    for (const bool swap : {false, true}) {
      if (swap && refused != 0) continue;  // exchanges only
      for (const bool putBackFails : {false, true}) {
        for (const int times : {1, 2, -1}) {
          // More calls than such a save makes (about 40).
          for (int after = 0; after < 60; ++after) {
            SCOPED_TRACE(testing::Message()
                         << "check " << after + 1
                         << (times == 1 ? "" : times == 2 ? " and the next" : " and every later")
                         << (swap ? ", swap" : "") << (putBackFails ? ", put-backs fail" : "")
                         << RenameKindWords(refused));
            fs::remove_all(at);
            fs::create_directories(at);
            Put(a, "old a");
            Put(b, "old b");
            Put(c, "old c");
            RefuseRenameFlags(refused);
            if (swap) InjectSaveFault(SaveStep::Link, EPERM);
            InjectSaveFault(SaveStep::Rename, EIO, 2);
            if (putBackFails) InjectSaveFault(SaveStep::Restore, EACCES);
            InjectSaveFault(SaveStep::Check, EIO, after, times);
            GroupSaveFailure failed;
            const int e = SaveFilesTogether({{a, "new a"}, {b, "new b"}, {c, "new c"}}, &failed);
            ClearSaveFaults();
            ++runs;
            const std::string words = NotPutBackText(failed);
            std::vector<std::string> all = OtherNames(at, {});
            std::string contents;
            for (const std::string& name : all) contents += name + "; ";
            for (const char* old : {"old a", "old b", "old c"}) {
              EXPECT_NE(contents.find(std::string("=") + old + ";"), std::string::npos)
                  << old << " lost: " << contents << " (" << words << ")";
            }
            ExpectEveryOtherNameSaid(at, {"a.txt", "b.txt", "c.txt"}, words);
            EXPECT_NE(e, 0);
            EXPECT_EQ(words.find("another process"), std::string::npos) << words;
            EXPECT_EQ(words.find(c.string() + " could not be put back"), std::string::npos) << words;
            EXPECT_EQ(FileErrorText(e).find("another process"), std::string::npos);
            EXPECT_EQ(Bytes(c), "old c");
            ExpectWordsTrue(failed, {{a, {"new a", "old a"}}, {b, {"new b", "old b"}},
                                     {c, {"new c", "old c"}}});
          }
        }
      }
    }
  }
  EXPECT_GT(runs, 0);
}

// On a file system without hard links and without exchange of names (exFAT, as the system
// refusing a second name and exchanges here), the old content is copied beside its file as a
// `.old`: the saves go through, a failure puts every file back with what it had (mode, access
// list and attributes, where the file system takes them), a put-back that fails leaves the
// copy, said, with what the file had, and an old file that cannot be read to copy it refuses
// the save, saying why, with nothing changed.
TEST_F(GroupSaveTest, WithoutHardLinksNorExchangeTheOldContentIsCopied) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm";
  const struct Row {
    const char* what;
    bool fault;          // n.pgm's replacement fails
    bool putBackFails;   // so do the put-backs
    bool unreadable;     // the old t.pgm cannot be opened to read
    int result;
    const char* after;   // t, n
    size_t entries;
  } rows[] = {
      {"saved", false, false, false, 0, "new t, new n", 2},
      {"n.pgm fails", true, false, false, EIO, "old t, old n", 2},
      {"n.pgm fails, the put-back too", true, true, false, EIO, "new t, old n", 3},
      {"the old t.pgm unreadable", false, false, true, kOldFileNotCopied, "old t, old n", 2},
  };
  for (const unsigned refused : {kRenameKinds[1], kRenameKinds[2]}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + RenameKindWords(refused));
      Fresh({{t, "old t"}});
      ASSERT_EQ(chmod(t.c_str(), 0640), 0);
      const std::string acl = filetest::AccessList({{0x01, 6, filetest::kNoId},
                                                    {0x02, 4, 1002},
                                                    {0x04, 4, filetest::kNoId},
                                                    {0x10, 4, filetest::kNoId},
                                                    {0x20, 0, filetest::kNoId}});
      setxattr(t.c_str(), filetest::kAclName, acl.data(), acl.size(), 0);
      setxattr(t.c_str(), "user.fitting", "kept", 4, 0);
      const std::string had = filetest::FileState(t);
      Put(n, "old n");
      InjectSaveFault(SaveStep::Link, EPERM);
      RefuseRenameFlags(refused);
      if (row.fault) InjectSaveFault(SaveStep::Rename, EIO, 1);
      if (row.putBackFails) InjectSaveFault(SaveStep::Restore, EACCES);
      if (row.unreadable) InjectSaveFault(SaveStep::Open, EACCES, 0, 1);
      GroupSaveFailure failed;
      const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
      ClearSaveFaults();
      EXPECT_EQ(FileErrorText(e), FileErrorText(row.result));
      EXPECT_EQ(Bytes(t) + ", " + Bytes(n), row.after);
      EXPECT_EQ(filetest::ModeOf(t), 0640u);
      if (e != 0 && !row.putBackFails) {
        EXPECT_EQ(filetest::FileState(t), had);
      }
      EXPECT_EQ(filetest::EntriesIn(dir_), row.entries);
      if (row.putBackFails) {
        ASSERT_EQ(failed.notPutBack.size(), 1u) << NotPutBackText(failed);
        const std::string& old = failed.notPutBack[0].oldContent;
        EXPECT_EQ(filetest::FileState(old), had);
        EXPECT_TRUE(old.size() > 4 && old.compare(old.size() - 4, 4, ".old") == 0) << old;
      } else {
        EXPECT_TRUE(failed.notPutBack.empty()) << NotPutBackText(failed);
      }
    }
  }
}

// Where names cannot be exchanged, a new file takes its name by replacing what the name holds,
// once checked. Another process exchanges t.pgm and n.pgm in that window (held there): at t.pgm's
// or n.pgm's replacement, or as t.pgm is put back after n.pgm's replacement failed. The save
// never answers "saved" with one of its new contents under no name, no old content is lost, and
// every name it leaves is said.
TEST_F(GroupSaveTest, WithoutExchangeANameChangedAtTheReplacementCostsNoContent) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm";
  const struct Row {
    const char* what;
    bool fault;  // n.pgm's replacement fails
    int hold;    // exchanged at this hold before a replacement (0: t.pgm's)
  } rows[] = {
      {"at t.pgm's replacement", false, 0},
      {"at n.pgm's replacement", false, 1},
      {"at t.pgm's put-back", true, 1},
  };
  for (const unsigned refused : {kRenameKinds[1], kRenameKinds[2]}) {
    for (const bool copy : {false, true}) {
      for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.what << (copy ? ", copies" : "")
                                        << RenameKindWords(refused));
        Fresh({{t, "old t"}, {n, "old n"}});
        RefuseRenameFlags(refused);
        if (copy) InjectSaveFault(SaveStep::Link, EPERM);
        if (row.fault) InjectSaveFault(SaveStep::Rename, EIO, 1);
        int holds = 0;
        InjectGroupSaveHold([&](GroupSaveHold at, const std::string&) {
          if (at == GroupSaveHold::Replace && holds++ == row.hold)
            renameat2(AT_FDCWD, t.c_str(), AT_FDCWD, n.c_str(), RENAME_EXCHANGE);
        });
        GroupSaveFailure failed;
        const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
        ClearSaveFaults();
        EXPECT_GT(holds, row.hold);
        std::string contents;
        for (const std::string& other : OtherNames(dir_, {})) contents += other + "; ";
        std::vector<std::string> kept = {"old t", "old n"};
        if (e == 0) kept = {"new t", "new n"};
        for (const std::string& content : kept) {
          EXPECT_NE(contents.find("=" + content + ";"), std::string::npos)
              << content << " under no name: " << contents << " (" << FileErrorText(e) << ")";
        }
        const std::string words = NotPutBackText(failed);
        ExpectEveryOtherNameSaid(dir_, {"t.pgm", "n.pgm"}, words);
      }
    }
  }
}

// x.pgm takes t.pgm's name after its second name, and t.pgm and y.pgm are exchanged as the
// save swaps the names back, from when every check fails: the new t.pgm stays in its folder, and
// the words never say another process moved it out; no content is lost, and every name left is
// said.
TEST_F(GroupSaveTest, ANewFileLeftInItsFolderIsNotSaidMovedOut) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm", x = dir_ / "x.pgm", y = dir_ / "y.pgm";
  Put(t, "old t");
  Put(n, "old n");
  Put(x, "x");
  Put(y, "y");
  InjectGroupSaveStep([&](SaveStep done, const std::string& path) {
    if (done == SaveStep::Link && path == t.string())
      renameat2(AT_FDCWD, t.c_str(), AT_FDCWD, x.c_str(), RENAME_EXCHANGE);
  });
  InjectGroupSaveHold([&](GroupSaveHold at, const std::string&) {
    if (at != GroupSaveHold::SwapBack) return;
    renameat2(AT_FDCWD, t.c_str(), AT_FDCWD, y.c_str(), RENAME_EXCHANGE);
    InjectSaveFault(SaveStep::Check, EIO);
  });
  GroupSaveFailure failed;
  const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
  ClearSaveFaults();
  const std::string words = NotPutBackText(failed);
  EXPECT_NE(e, 0);
  EXPECT_EQ(words.find(FileErrorText(kFileMoved)), std::string::npos) << words;
  std::string contents;
  for (const std::string& other : OtherNames(dir_, {})) contents += other + "; ";
  for (const char* content : {"x", "y", "old t", "old n", "new t"}) {
    EXPECT_NE(contents.find(std::string("=") + content + ";"), std::string::npos)
        << content << " lost: " << contents;
  }
  ExpectEveryOtherNameSaid(dir_, {"t.pgm", "n.pgm", "x.pgm", "y.pgm"}, words);
}

// A put-back that fails says where each content is: the new t.pgm where another process moved
// it in the folder (exchanged with x.pgm after its replacement), the old one under its second
// name.
TEST_F(GroupSaveTest, WhatIsNotPutBackIsSaidWhereItIs) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm", x = dir_ / "x.pgm";
  Put(t, "old t");
  Put(n, "old n");
  Put(x, "x");
  InjectSaveFault(SaveStep::Rename, EIO, 1);
  InjectSaveFault(SaveStep::Restore, EACCES);
  InjectGroupSaveStep([&](SaveStep done, const std::string& path) {
    if (done == SaveStep::Rename && path == t.string())
      renameat2(AT_FDCWD, t.c_str(), AT_FDCWD, x.c_str(), RENAME_EXCHANGE);
  });
  GroupSaveFailure failed;
  EXPECT_EQ(SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed), EIO);
  ClearSaveFaults();
  ASSERT_EQ(failed.notPutBack.size(), 1u) << NotPutBackText(failed);
  const NotPutBack& left = failed.notPutBack[0];
  EXPECT_EQ(left.saved, t.string());
  EXPECT_EQ(left.path, x.string());
  EXPECT_EQ(Bytes(left.path), "new t");
  EXPECT_EQ(Bytes(left.oldContent), "old t");
  EXPECT_EQ(NotPutBackText(failed), t.string() + " could not be put back (Permission denied): its "
                                    "new content is in " + x.string() +
                                    ", its old content is in " + left.oldContent);
  EXPECT_EQ(Bytes(t) + ", " + Bytes(n), "x, old n");
}

// Another program exchanges t.pgm and x.pgm while group saves of a new t.pgm and n.pgm fail at
// n.pgm: once, at each place the save holds in turn (its removals, checks, put-backs), with and
// without exchange; then as fast as it can beside a few saves. x.pgm's content is never
// lost, the new t.pgm is left only where the answer says so, and no answer says the new file
// left its folder, which it never does.
TEST_F(GroupSaveTest, ARacedFailedSaveSaysTrulyWhereTheNewFileIs) {
  filetest::TmpfsIfAllowed(dir_);
  const fs::path at = dir_ / "at";
  const fs::path t = at / "t.pgm", n = at / "n.pgm", x = at / "x.pgm";
  const auto run = [&](const std::function<void()>& begin, const std::function<void()>& end) {
    fs::remove_all(at);
    fs::create_directories(at);
    Put(n, "old n");
    Put(x, "x");
    begin();
    InjectSaveFault(SaveStep::Rename, EIO, 1);
    GroupSaveFailure failed;
    const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
    end();
    ClearSaveFaults();
    EXPECT_EQ(FileErrorText(e), FileErrorText(EIO));
    EXPECT_EQ(Bytes(n), "old n");
    const std::string others = OtherContents(at, {"n.pgm"});
    const std::string words = NotPutBackText(failed);
    EXPECT_NE(others.find('x'), std::string::npos) << "x.pgm's content lost";
    EXPECT_EQ(words.find(FileErrorText(kFileMoved)), std::string::npos) << words;
    if (others.find("new t") != std::string::npos) {
      EXPECT_FALSE(failed.notPutBack.empty()) << "the new t.pgm left unsaid";
    }
  };
  const auto exchange = [&] {
    renameat2(AT_FDCWD, t.c_str(), AT_FDCWD, x.c_str(), RENAME_EXCHANGE);
  };
  // Without renames that do not replace, a name is checked, then removed (README): not here.
  for (const unsigned refused : {kRenameKinds[0], kRenameKinds[1]}) {
    for (int hold = 0;; ++hold) {
      SCOPED_TRACE(testing::Message() << "exchanged at hold " << hold + 1
                                      << RenameKindWords(refused));
      int holds = 0;
      run([&] {
            RefuseRenameFlags(refused);
            InjectGroupSaveHold([&](GroupSaveHold, const std::string&) {
              if (holds++ == hold) exchange();
            });
          },
          [] {});
      if (holds <= hold) break;
      ASSERT_LT(hold, 50);
    }
  }
  for (int race = 0; race < 20; ++race) {
    std::atomic<bool> done{false};
    std::thread other;
    run([&] {
          other = std::thread([&] {
            while (!done) exchange();
          });
        },
        [&] {
          done = true;
          other.join();
        });
  }
}

// Where names cannot be exchanged, a reader always finds the old or the new file under the name
// while group saves replace it: looked for at each place the save holds and after each of its
// steps (the replacement's check included), with a second name or a copy of the old file; then
// beside a few saves.
TEST_F(GroupSaveTest, WithoutExchangeAReaderAlwaysFindsTheFile) {
  filetest::TmpfsIfAllowed(dir_);
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm";
  Put(t, "old t");
  Put(n, "old n");
  const auto found = [&] {
    const int fd = open(t.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) close(fd);
    return fd >= 0 || errno != ENOENT;
  };
  for (const unsigned refused : {kRenameKinds[1], kRenameKinds[2]}) {
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(testing::Message() << (copy ? "copies" : "second names")
                                      << RenameKindWords(refused));
      int looks = 0, missing = 0, replaceHolds = 0;
      const auto look = [&] {
        ++looks;
        missing += !found();
      };
      RefuseRenameFlags(refused);
      if (copy) InjectSaveFault(SaveStep::Link, EPERM);
      InjectGroupSaveHold([&](GroupSaveHold at, const std::string&) {
        replaceHolds += at == GroupSaveHold::Replace;
        look();
      });
      InjectGroupSaveStep([&](SaveStep, const std::string&) { look(); });
      EXPECT_EQ(SaveFilesTogether({{t, "new t"}, {n, "n"}}), 0);
      ClearSaveFaults();
      EXPECT_EQ(Bytes(t), "new t");
      EXPECT_GT(replaceHolds, 0);
      EXPECT_EQ(missing, 0) << "of " << looks << " looks";
    }
  }
  std::atomic<bool> done{false};
  std::atomic<long> reads{0}, missing{0};
  std::thread reader([&] {
    for (; !done; ++reads) missing += !found();
  });
  RefuseRenameFlags(RENAME_EXCHANGE);
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(SaveFilesTogether({{t, "t" + std::to_string(i)}, {n, "n"}}), 0);
  }
  done = true;
  reader.join();
  EXPECT_EQ(missing.load(), 0) << "of " << reads.load() << " reads";
}

// On ext4 a file made just after another is removed takes its inode number. Another program
// removes the save's new t.pgm and saves its own t.pgm while the save holds just before it
// takes the new one back or puts the old one back: the save holds its files open, so the other
// file gets another number, and the save leaves it alone.
TEST_F(GroupSaveTest, AFileWithTheNumberOfOneTheSaveMadeIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system image needs root";
  const pid_t pid = fork();
  if (pid == 0) {
    const fs::path mnt = filetest::OwnExt4In(dir_);
    if (mnt.empty()) _exit(filetest::kMountRefused);
    // The file system reuses a removed file's number.
    struct stat first {}, second {};
    Put(mnt / "a", "a");
    stat((mnt / "a").c_str(), &first);
    fs::remove(mnt / "a");
    Put(mnt / "b", "b");
    stat((mnt / "b").c_str(), &second);
    fs::remove(mnt / "b");
    if (first.st_ino != second.st_ino) _exit(filetest::kMountRefused + 1);
    const fs::path t = mnt / "t.pgm", n = mnt / "n.pgm";
    const struct Row {
      const char* what;
      bool tNew;
      GroupSaveHold hold;
      bool oldLeft;  // the old t.pgm could not get its name back: under its second name
    } rows[] = {
        {"the new t.pgm replaced by another file as it is taken back", true, GroupSaveHold::Remove,
         false},
        {"the new t.pgm replaced by another file as the old one is put back", false,
         GroupSaveHold::PutBack, true},
    };
    bool bad = false;
    for (const Row& row : rows) {
      fs::remove(t);
      if (!row.tNew) Put(t, "old t");
      Put(n, "old n");
      InjectSaveFault(SaveStep::Rename, EIO, 1);
      int held = 0;
      InjectGroupSaveHold([&](GroupSaveHold at, const std::string& path) {
        if (at == row.hold && path == t.string() && held++ == 0) Put(t, "other");
      });
      GroupSaveFailure failed;
      const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
      ClearSaveFaults();
      const std::string after = Bytes(t) + ", " + Bytes(n);
      const bool left = failed.notPutBack.size() == 1 && failed.notPutBack[0].error == EEXIST &&
                        failed.notPutBack[0].path.empty() &&
                        Bytes(failed.notPutBack[0].oldContent) == "old t";
      if (e != EIO || after != "other, old n" || (row.oldLeft ? !left : !failed.notPutBack.empty()) ||
          filetest::EntriesIn(mnt) != (row.oldLeft ? 4u : 3u)) {  // lost+found
        std::fprintf(stderr, "%s: \"%s\", %s (%zu names): %s\n", row.what, FileErrorText(e).c_str(),
                     after.c_str(), filetest::EntriesIn(mnt), NotPutBackText(failed).c_str());
        bad = true;
      }
      if (left) fs::remove(failed.notPutBack[0].oldContent);
    }
    _exit(bad ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == filetest::kMountRefused)
    GTEST_SKIP() << "the system refuses mounting an ext4 image here (or mkfs.ext4 is missing)";
  if (WEXITSTATUS(status) == filetest::kMountRefused + 1)
    GTEST_SKIP() << "this ext4 gives a new file another inode number than one just removed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the rows above";
}

// On an overlay without an index (the kernel's default), a group save of a lower file with a
// second hard link copies it up (by its second name or the exchange), which gives it another
// inode number: the save follows it as the file it found and saves as before (the hard link
// parted, as any replacement parts it), or puts it back; refused after another process
// exchanged its name, the words say the save copied a file up.
TEST_F(GroupSaveTest, AnOverlaysHardLinkedLowerFileSavesInAGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting an overlay needs root";
  const pid_t pid = fork();
  if (pid == 0) {
    // Mounts of its own, which go with it.
    if (!filetest::OwnMountsWithTmpfsAt(dir_)) _exit(filetest::kMountRefused);
    enum Kind { kSecondName, kSwap, kNoExchange };
    const struct Row {
      const char* what;
      Kind kind;
      bool fault;     // n.pgm's replacement fails
      bool exchange;  // f.pgm and x.pgm exchanged after f.pgm's second name
      int result;
      const char* after;  // f, g (f's other hard link), n, x
    } rows[] = {
        {"second name", kSecondName, false, false, 0, "new f, old f, new n, x"},
        {"swap", kSwap, false, false, 0, "new f, old f, new n, x"},
        {"no exchange", kNoExchange, false, false, 0, "new f, old f, new n, x"},
        {"second name, n fails", kSecondName, true, false, EIO, "old f, old f, old n, x"},
        {"swap, n fails", kSwap, true, false, EIO, "old f, old f, old n, x"},
        {"no exchange, n fails", kNoExchange, true, false, EIO, "old f, old f, old n, x"},
        {"exchanged after the second name", kSecondName, false, true, kFileChangedOpenedToWrite,
         "x, old f, old n, old f"},
    };
    bool bad = false;
    int k = 0;
    for (const Row& row : rows) {
      const fs::path at = dir_ / std::to_string(k++), lower = at / "lower", mnt = at / "mnt";
      for (const char* d : {"lower", "upper", "work", "mnt"}) fs::create_directories(at / d);
      filetest::WriteText(lower / "f.pgm", "old f");
      fs::create_hard_link(lower / "f.pgm", lower / "g.pgm");
      filetest::WriteText(lower / "n.pgm", "old n");
      filetest::WriteText(lower / "x.pgm", "x");
      const std::string options = "lowerdir=" + lower.string() + ",upperdir=" +
                                  (at / "upper").string() + ",workdir=" + (at / "work").string() +
                                  ",index=off";
      if (mount("overlay", mnt.c_str(), "overlay", 0, options.c_str()) != 0) _exit(filetest::kMountRefused);
      const fs::path f = mnt / "f.pgm", x = mnt / "x.pgm";
      if (row.kind == kSwap) InjectSaveFault(SaveStep::Link, EPERM);
      if (row.kind == kNoExchange) RefuseRenameFlags(RENAME_EXCHANGE);
      if (row.fault) InjectSaveFault(SaveStep::Rename, EIO, 1);
      InjectGroupSaveStep([&](SaveStep done, const std::string& path) {
        if (row.exchange && done == SaveStep::Link && path == f.string())
          renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, x.c_str(), RENAME_EXCHANGE);
      });
      const int e = SaveFilesTogether({{f, "new f"}, {mnt / "n.pgm", "new n"}});
      ClearSaveFaults();
      const std::string after = Bytes(f) + ", " + Bytes(mnt / "g.pgm") + ", " +
                                Bytes(mnt / "n.pgm") + ", " + Bytes(x);
      if (e != row.result || after != row.after || filetest::EntriesIn(mnt) != 4) {
        std::fprintf(stderr, "%s: \"%s\", %s (%zu names); not \"%s\", %s\n", row.what,
                     FileErrorText(e).c_str(), after.c_str(), filetest::EntriesIn(mnt),
                     FileErrorText(row.result).c_str(), row.after);
        bad = true;
      }
    }
    _exit(bad ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == filetest::kMountRefused) GTEST_SKIP() << "the system refuses an overlay here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the rows above";
}

// In a sticky folder a group save gives the old file no second name the saver could not remove
// again (the folder and the file another user's): refused, it leaves the folder as it was;
// where the saver may replace the file, it saves as before.
TEST_F(GroupSaveTest, ASaveInAStickyFolderLeavesNoNameItCannotRemove) {
  if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
  ASSERT_EQ(chown(dir_.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 01777), 0);
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm";
  const struct Row {
    const char* what;
    uid_t owner, saver;  // of t.pgm; n.pgm is the saver's
    int result;
  } rows[] = {
      // Without exchange, a copy of the old file would be put back: the saver's, refused.
      {"another user's file", 1000, 1001, EPERM},
      {"the saver's own file", 1001, 1001, 0},
      {"another user's file, saved by root", 1000, 0, 0},
  };
  // Without renames that do not replace, a second name is given and the name checked, then
  // replaced: there a refused save can leave the second name (README).
  for (const unsigned refused : {0u, unsigned{RENAME_EXCHANGE}}) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + RenameKindWords(refused));
    for (const auto& [path, owner] : {std::pair{t, row.owner}, std::pair{n, row.saver}}) {
      Put(path, "old " + path.stem().string());
      ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
      ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    }
    const int status = filetest::AsUser(row.saver, row.saver, {}, [&] {
      RefuseRenameFlags(refused);
      return filetest::ExitCode(SaveFilesTogether({{t, "new t"}, {n, "new n"}}));
    });
    ASSERT_NE(status, 100) << "the user could not be taken";
    const int expected = row.result == EPERM && refused != 0 ? kOldOwnerNotKept : row.result;
    EXPECT_EQ(FileErrorText(filetest::SaveCode(status)), FileErrorText(expected));
    EXPECT_EQ(Bytes(t) + ", " + Bytes(n), row.result == 0 ? "new t, new n" : "old t, old n");
    EXPECT_EQ(filetest::EntriesIn(dir_), 2u);
  }
  }
}

// A replaced file keeps its set-user-id bit only where it keeps its owner, its set-group-id
// bit only where it keeps its group, alone and in a group save.
TEST_F(GroupSaveTest, SetIdBitsStayOnlyWithTheOwnerOrGroupKept) {
  if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  const fs::path file = dir_ / "tool";
  struct Row {
    mode_t mode;  // of the old file, 1000:2000
    uid_t user;   // who saves
    bool inGroup;  // the user is in group 2000
    const char* after;
  };
  const Row rows[] = {
      {04755, 0, true, "4755 1000:2000"},     {06770, 0, true, "6770 1000:2000"},
      {04755, 1000, true, "4755 1000:2000"},  {06755, 1000, false, "4755 1000:1000"},
      {04755, 1001, true, "0755 1001:2000"},  {06770, 1001, true, "2770 1001:2000"},
      {02775, 1001, true, "2775 1001:2000"},  {06777, 1002, false, "0777 1002:1002"},
  };
  for (const Row& row : rows) {
    for (const bool group : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::oct << row.mode << std::dec << " saved by "
                                      << row.user << (group ? ", group save" : ""));
      Put(file, "old");
      ASSERT_EQ(chown(file.c_str(), 1000, 2000), 0);
      ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
      const std::vector<gid_t> groups =
          row.inGroup ? std::vector<gid_t>{2000} : std::vector<gid_t>{};
      EXPECT_EQ(filetest::AsUser(row.user, row.user, groups, [&] {
                  return group ? SaveFilesTogether({{file, "new"}}) : SaveFileSafely(file, "new");
                }), 0);
      struct stat st {};
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      char after[32];
      std::snprintf(after, sizeof after, "%04o %u:%u", static_cast<unsigned>(st.st_mode & 07777),
                    static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid));
      EXPECT_EQ(after, std::string(row.after));
      EXPECT_EQ(Bytes(file), "new");
      EXPECT_EQ(filetest::EntriesIn(dir_), 1u);
    }
  }
}

// Another program renames its x.pgm over a name the save is about to remove (an old file's
// second name after a save, a temporary after a failure, a new file taken back), and the check
// of what the name holds fails: x.pgm's file stays, and its name is said.
TEST_F(GroupSaveTest, AFileThatCannotBeCheckedIsNeverRemoved) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm", x = dir_ / "x.pgm";
  const struct Row {
    const char* what;
    const char* removed;  // the name held, a pattern
    bool tNew;            // t.pgm is new, saved first; n.pgm's replacement fails
    bool fault;           // t.pgm's replacement fails (first)
  } rows[] = {
      {"the old t.pgm's second name after the save", "t.pgm.saving-*.old", false, false},
      {"the new t.pgm's temporary after a failure", "t.pgm.saving-*[0-9]", false, true},
      {"the new t.pgm taken back after a failure", "t.pgm", true, false},
  };
  for (const unsigned refused : kRenameKinds) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + RenameKindWords(refused));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      if (!row.tNew) Put(t, "old t");
      Put(n, "old n");
      Put(x, "x");
      RefuseRenameFlags(refused);
      if (row.fault) InjectSaveFault(SaveStep::Rename, EIO, 0, 1);
      if (row.tNew) InjectSaveFault(SaveStep::Rename, EIO, 1, 1);
      int held = 0;
      InjectGroupSaveHold([&](GroupSaveHold at, const std::string& path) {
        const std::string pattern = (dir_ / row.removed).string();
        if (at != GroupSaveHold::Remove || fnmatch(pattern.c_str(), path.c_str(), 0) != 0 ||
            held++ > 0)
          return;
        ASSERT_EQ(rename(x.c_str(), path.c_str()), 0) << std::strerror(errno);
        InjectSaveFault(SaveStep::Check, EIO, 0, 1);
      });
      GroupSaveFailure failed;
      SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
      ClearSaveFaults();
      EXPECT_GE(held, 1);
      const std::vector<std::string> all = OtherNames(dir_, {});
      const auto holdsX = std::find_if(all.begin(), all.end(), [](const std::string& name) {
        return name.size() > 2 && name.compare(name.size() - 2, 2, "=x") == 0;
      });
      if (holdsX == all.end()) {
        ADD_FAILURE() << "x.pgm's content lost";
        continue;
      }
      const std::string name = holdsX->substr(0, holdsX->size() - 2);
      if (name != "x.pgm") {
        EXPECT_NE(NotPutBackText(failed).find((dir_ / name).string()), std::string::npos)
            << name << " left unsaid: " << NotPutBackText(failed);
      }
    }
  }
}

// A name the save could not remove (every removal failing) is said where the file is: the
// fresh name it was taken aside to, which holds what the words say; every name left is said.
TEST_F(GroupSaveTest, ANameARemovalLeftIsSaidWhereItIs) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm";
  for (const unsigned refused : kRenameKinds) {
    for (const bool fault : {false, true}) {
      SCOPED_TRACE(testing::Message() << (fault ? "n.pgm fails" : "saved")
                                      << RenameKindWords(refused));
      Fresh({{t, "old t"}, {n, "old n"}});
      RefuseRenameFlags(refused);
      InjectSaveFault(SaveStep::Unlink, EIO);
      if (fault) InjectSaveFault(SaveStep::Rename, EIO, 1);
      GroupSaveFailure failed;
      const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
      ClearSaveFaults();
      EXPECT_EQ(FileErrorText(e), FileErrorText(fault ? EIO : 0));
      EXPECT_EQ(Bytes(t) + ", " + Bytes(n), fault ? "old t, old n" : "new t, new n");
      ExpectWordsTrue(failed, {{t, {"new t", "old t"}}, {n, {"new n", "old n"}}});
      const std::string words = NotPutBackText(failed);
      ExpectEveryOtherNameSaid(dir_, {"t.pgm", "n.pgm"}, words);
      for (const NotPutBack& left : failed.notPutBack) {
        EXPECT_NE(Bytes(left.path.empty() ? left.oldContent : left.path), "missing") << words;
      }
    }
  }
}

// "Saved" never rests on a check that could not tell: the check that every new file still has
// its name fails, and the save is undone with that error.
TEST_F(GroupSaveTest, ASaveIsNotDoneOnACheckThatCouldNotTell) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm";
  for (const unsigned refused : kRenameKinds) {
    SCOPED_TRACE(RenameKindWords(refused));
    Fresh({{t, "old t"}, {n, "old n"}});
    RefuseRenameFlags(refused);
    InjectGroupSaveStep([&](SaveStep done, const std::string& path) {
      if (done == SaveStep::Rename && path == n.string()) InjectSaveFault(SaveStep::Check, EIO, 0, 1);
    });
    GroupSaveFailure failed;
    const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
    ClearSaveFaults();
    EXPECT_EQ(FileErrorText(e), FileErrorText(EIO));
    EXPECT_EQ(Bytes(t) + ", " + Bytes(n), "old t, old n");
    EXPECT_TRUE(failed.notPutBack.empty()) << NotPutBackText(failed);
    EXPECT_EQ(filetest::EntriesIn(dir_), 2u);
  }
}

// Where names cannot be exchanged, another program exchanges f0.pgm and f1.pgm each time the
// save holds before a replacement: at f1.pgm's (so the new f0.pgm loses its name and the save
// is undone), and as f1.pgm is put back, which puts the old f1.pgm under the name the put-back
// renames onto, so that rename does nothing. The save answers only what is so: nothing changed
// with every file as it was, or the words say where each content is.
TEST_F(GroupSaveTest, APutBackOntoTheOldFileItselfIsNoPutBack) {
  const fs::path f0 = dir_ / "f0.pgm", f1 = dir_ / "f1.pgm";
  for (const unsigned refused : {kRenameKinds[1], kRenameKinds[2]}) {
    SCOPED_TRACE(RenameKindWords(refused));
    Fresh({{f1, "old f1"}});
    RefuseRenameFlags(refused);
    int holds = 0;
    InjectGroupSaveHold([&](GroupSaveHold at, const std::string&) {
      if (at == GroupSaveHold::Replace && holds++ < 2)
        renameat2(AT_FDCWD, f0.c_str(), AT_FDCWD, f1.c_str(), RENAME_EXCHANGE);
    });
    GroupSaveFailure failed;
    const int e = SaveFilesTogether({{f0, "new f0"}, {f1, "new f1"}}, &failed);
    ClearSaveFaults();
    EXPECT_EQ(holds, 2);
    EXPECT_NE(e, 0);
    const std::string words = NotPutBackText(failed);
    ExpectWordsTrue(failed, {{f0, {"new f0", ""}}, {f1, {"new f1", "old f1"}}});
    if (failed.notPutBack.empty()) {
      EXPECT_EQ(Bytes(f0) + ", " + Bytes(f1), "missing, old f1");
      EXPECT_EQ(filetest::EntriesIn(dir_), 1u);
    }
    ExpectEveryOtherNameSaid(dir_, {"f1.pgm"}, words);
  }
}

// Another program exchanges t.pgm and x.pgm as n.pgm is opened, so the save's exchange of names
// for t.pgm (which gets no second name) finds x.pgm's file, and swapping the names back fails:
// the words say where x.pgm's file is, and where t.pgm's old content is; its new content is
// under t.pgm, which the words say could not be put back.
TEST_F(GroupSaveTest, AFailedSwapBackSaysWhereEachFileIs) {
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm", x = dir_ / "x.pgm";
  Put(t, "old t");
  Put(n, "old n");
  Put(x, "x");
  InjectSaveFault(SaveStep::Link, EPERM);
  InjectSaveFault(SaveStep::Restore, EACCES);
  int opens = 0;
  InjectOldFileOpen([&](OldFileOpen how) {
    if (how == OldFileOpen::Read && ++opens == 2)
      renameat2(AT_FDCWD, t.c_str(), AT_FDCWD, x.c_str(), RENAME_EXCHANGE);
  });
  GroupSaveFailure failed;
  const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
  ClearSaveFaults();
  EXPECT_EQ(FileErrorText(e), FileErrorText(kFileChangedNotUndone));
  EXPECT_EQ(Bytes(t) + ", " + Bytes(x) + ", " + Bytes(n), "new t, old t, old n");
  const std::vector<std::string> others = OtherNames(dir_, {"t.pgm", "x.pgm", "n.pgm"});
  ASSERT_EQ(others.size(), 1u);
  const fs::path aside = dir_ / others[0].substr(0, others[0].find('='));
  EXPECT_EQ(Bytes(aside), "x");
  EXPECT_EQ(NotPutBackText(failed),
            "another process's file that had the name " + t.string() + " during the save of " +
                t.string() + " is in " + aside.string() + " (Permission denied); " + t.string() +
                " could not be put back (Permission denied): its old content is in " + x.string());
}

// Where the old content must be copied, the copy's write fails (the disk full) after its first
// part, and the checks fail from some call on, so that the part written may not be removable:
// the old t.pgm stays whole, no `.old` name holds a part of it, and a part left is said.
TEST_F(GroupSaveTest, ACopyCutShortIsRemovedOrSaid) {
  filetest::TmpfsIfAllowed(dir_);
  const fs::path at = dir_ / "at";
  const fs::path t = at / "t.pgm", n = at / "n.pgm";
  std::string old(200 * 1024, '\0');
  for (size_t k = 0; k < old.size(); ++k) old[k] = static_cast<char>('a' + k % 26);
  for (const unsigned refused : {kRenameKinds[1], kRenameKinds[2]}) {
    for (int after = 0; after < 30; ++after) {
      SCOPED_TRACE(testing::Message() << "checks fail from call " << after + 1
                                      << RenameKindWords(refused));
      fs::remove_all(at);
      fs::create_directories(at);
      Put(t, old);
      Put(n, "old n");
      RefuseRenameFlags(refused);
      InjectSaveFault(SaveStep::Link, EPERM);
      // The new t.pgm's bytes are the first write, the copy's first part the second.
      InjectSaveFault(SaveStep::Write, ENOSPC, 2, 1);
      InjectSaveFault(SaveStep::Check, EIO, after);
      GroupSaveFailure failed;
      const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
      ClearSaveFaults();
      EXPECT_NE(e, 0);
      std::string data;
      ASSERT_EQ(ReadRegularFile(t, data, old.size()), 0);
      EXPECT_TRUE(data == old) << "t.pgm holds " << data.size() << " bytes";
      EXPECT_EQ(Bytes(n), "old n");
      const std::string words = NotPutBackText(failed);
      ExpectEveryOtherNameSaid(at, {"t.pgm", "n.pgm"}, words);
      for (const auto& entry : fs::directory_iterator(at)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0) {
          EXPECT_EQ(fs::file_size(entry.path()), old.size()) << name << " holds a part";
        }
      }
    }
  }
}

// Another program exchanges f0.pgm and f1.pgm as fast as it can beside group saves of a new
// f0.pgm and f1.pgm where names cannot be exchanged: whatever the save answers is so. "Nothing
// was changed" only with nothing of the save's under a name; every other name is said, and what
// the words say is where they say.
TEST_F(GroupSaveTest, WithoutExchangeARacedSaveSaysOnlyWhatIsSo) {
  filetest::TmpfsIfAllowed(dir_);
  const fs::path at = dir_ / "at";
  const fs::path f0 = at / "f0.pgm", f1 = at / "f1.pgm";
  for (int race = 0; race < 96; ++race) {
    SCOPED_TRACE(testing::Message() << "run " << race + 1);
    fs::remove_all(at);
    fs::create_directories(at);
    Put(f1, "old f1");
    RefuseRenameFlags(RENAME_EXCHANGE);
    std::atomic<bool> done{false};
    std::thread other([&] {
      while (!done) renameat2(AT_FDCWD, f0.c_str(), AT_FDCWD, f1.c_str(), RENAME_EXCHANGE);
    });
    GroupSaveFailure failed;
    const int e = SaveFilesTogether({{f0, "new f0"}, {f1, "new f1"}}, &failed);
    done = true;
    other.join();
    ClearSaveFaults();
    const std::string words = NotPutBackText(failed);
    ExpectWordsTrue(failed, {{f0, {"new f0", ""}}, {f1, {"new f1", "old f1"}}}, {f0, f1});
    std::string contents;
    for (const std::string& name : OtherNames(at, {})) contents += name + "; ";
    if (e == 0) {
      EXPECT_NE(contents.find("=new f0;"), std::string::npos) << contents;
      EXPECT_NE(contents.find("=new f1;"), std::string::npos) << contents;
    } else {
      EXPECT_NE(contents.find("=old f1;"), std::string::npos) << "old f1 lost: " << contents;
      if (failed.notPutBack.empty()) {
        EXPECT_EQ(contents.find("=new"), std::string::npos) << contents << " unsaid";
      }
    }
    ExpectEveryOtherNameSaid(at, {"f0.pgm", "f1.pgm"}, words);
  }
}

}  // namespace
}  // namespace formkit
