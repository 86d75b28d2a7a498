// Reading and saving files without losing what is there: readers take only regular files up
// to a size limit; saves write a temporary file beside the target, flush it and rename it over
// the old file, whose mode, owner (else its group), access list and extended attributes the
// new file keeps (a security label the user may not set excepted: the new file has the one
// the system gives it); a symbolic link is followed as the system follows it and its target
// replaced. A save that cannot find out what the old file is, or cannot give the new file what
// the old one had, fails with nothing written.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace formkit {

// Failure codes besides errno values.
inline constexpr int kNotRegularFile = -1;  // a folder, FIFO, device, socket, ...
inline constexpr int kFileTooLarge = -2;    // more bytes than the reader takes
// A save refused: the old file's extended attributes cannot be read (a file the user may
// write but not read), so the new file would lack them.
inline constexpr int kAttributesUnreadable = -3;
// A save refused: the old file's name led to another file, or to none, by the time the save
// opened it, so nothing was changed.
inline constexpr int kFileChanged = -4;
// The same, after the save opened the file its name led to for writing to read its attributes
// (where /proc is not there), or after a group save gave it another name on an overlay (a
// second name, an exchange): nothing was written, but on an overlay that copies a file up.
inline constexpr int kFileChangedOpenedToWrite = -5;
// A group save's new file could not be put back: another process moved it out of its folder.
inline constexpr int kFileMoved = -6;
// A group save's new file could not be put back: another process kept moving it within its
// folder.
inline constexpr int kNamesKeptChanging = -7;
// A group save refused since a name led to another file, which could not undo everything it
// did (what it left is said in its failure).
inline constexpr int kFileChangedNotUndone = -8;
// A group save refused: the file system can neither give the old file a second name nor
// exchange names, and the old file cannot be read to copy it.
inline constexpr int kOldFileNotCopied = -9;
// Why a failed group save left an old file's second name (or copy): the old file is under no
// other name of its folder.
inline constexpr int kOldContentKeptAside = -10;
// A group save refused: the file system can neither give the old file a second name nor
// exchange names, and a copy of the old file cannot keep its owner and group, so a failure
// could not put the file back as it was.
inline constexpr int kOldOwnerNotKept = -11;

// The most symbolic links the system follows in one path (more, or a loop: ELOOP).
inline constexpr int kMaxLinks = 40;

// Reads a whole regular file of at most maxBytes (never waits on a FIFO or device).
// Returns 0, an errno value, kNotRegularFile or kFileTooLarge; data is empty on failure.
int ReadRegularFile(const std::string& path, std::string& data, size_t maxBytes);

// Words for a code of these functions ("not a regular file", strerror text, ...).
std::string FileErrorText(int code);

// Replaces path with data in one step: a failure leaves the old file as it was. A new file
// is created with newMode through the user's umask. Returns 0, kAttributesUnreadable,
// kFileChanged or an errno value. On ENAMETOOLONG, *nameMax is the most bytes the folder
// takes for the name the save found too long (the file's, a folder's or a link target's), or
// 0 where the whole path is too long. Where a failed save could not remove its unfinished new
// file (a check or the removal failing), *left is the path it is left under; else empty.
int SaveFileSafely(const std::string& path, std::string_view data, unsigned newMode = 0666,
                   size_t* nameMax = nullptr, std::string* left = nullptr);

// Replaces several files as one step: every new file is written first, and when any of them
// cannot take its place, those already replaced are put back (files that did not exist are
// removed again). Returns 0, kAttributesUnreadable, kFileChanged, kFileChangedOpenedToWrite,
// kFileChangedNotUndone, kOldFileNotCopied or an errno value, with what it left in *failure
// (also after a save that succeeded: names it could not remove). It never removes the last copy
// of an old file, nor a file on a check that failed: one it cannot put back stays under a
// second name. Where the file system has no hard links and cannot exchange names (tried on
// names of the save's own before anything is replaced), the old content is copied beside the
// file instead of a second name: written under a fresh name, and given its `.old` name only
// whole and flushed; a copy that cannot keep the old file's owner and group refuses the save. It answers 0 only with every new
// file under a name. The save holds
// each file it made and each old file it found open until it ends, and each step acts on those
// files, whatever other processes do with the names meanwhile: a name that leads to another
// file by the time the new file is to take its place is refused (kFileChanged) and keeps that
// file; an old file is put back where its new file is in its folder. A file the save made, or
// a further name it gave, is removed only as that file: moved to a fresh name without
// replacing, checked there, then removed (another file found goes back to its name). A file
// named more than once (by its name or through links) takes the content named last.
struct FileContent {
  std::string path;
  std::string data;
};
struct NotPutBack {
  std::string saved;        // the file saved, as given
  std::string path;         // where its new content is (checked); empty where not in its folder
  std::string oldContent;   // where the old content is (checked); empty where it is not found
  int unchecked = 0;        // where set, oldContent could not be checked (why), and is kept
  int error = 0;            // why it could not be put back
  bool hadOldFile = false;  // else the new file could not be removed again
  // Else, where set: a name the save made that it could not remove (or check), left holding
  // the new content (path) or the old content (oldContent), error saying why; partial: what it
  // holds is a copy of the old content cut short (oldContent) or an empty file the save made to
  // try an exchange (path).
  bool leftName = false;
  bool partial = false;
  // Else, where set: another process's file the save moved (saving `saved`) to check it and
  // could not give its name back, the name it had and where it is.
  std::string otherFrom, otherAt;
};
struct GroupSaveFailure {
  std::string path;                    // the file that could not be saved
  std::vector<NotPutBack> notPutBack;  // replaced files left replaced
};
int SaveFilesTogether(const std::vector<FileContent>& files, GroupSaveFailure* failure = nullptr);

// Words for what a failed group save left replaced ("" when every file is as it was).
std::string NotPutBackText(const GroupSaveFailure& failure);

// Tests: the next calls of a step fail with the given errno value, starting with call number
// `after` + 1 of that step (counted from this call). ClearSaveFaults removes every fault.
enum class SaveStep {
  Stat,        // of the name, of each link on the way, of the old file, of the new file
  ReadLink,    // each link followed
  Open,        // each open of the old file (to read, as a place, to write), as if it failed
  Create,      // the temporary
  Owner,       // the old owner and group given to the temporary
  Attributes,  // each read and write of an access list or extended attribute
  Mode,        // the old mode given to the temporary
  Write,       // each write of the bytes
  Sync,        // the temporary flushed to disk
  Close,       // the temporary closed
  Link,        // the old file's second name (group save)
  Rename,      // the temporary renamed over the old file
  Restore,     // a replaced file put back (group save)
  ProcFd,      // an old file the user may neither read nor write, reached through /proc/self/fd
  Check,       // each check of a file the save holds, and of a name against such a file
  Unlink,      // each removal of a name the save made or gave (group save)
};
inline constexpr int kSaveSteps = static_cast<int>(SaveStep::Unlink) + 1;
// times: how many calls fail, from that one on (-1: every one).
void InjectSaveFault(SaveStep step, int error, int after = 0, int times = -1);
// Tests: change is called with the attribute's name between the size query and the read of
// each attribute value of an old file ("" for its list of names), to change the value
// meanwhile. ClearSaveFaults removes it.
void InjectAttributeChange(std::function<void(const std::string& name)> change);
// Tests: change is called just before each open of the old file, after the save found it,
// to change its name meanwhile. ClearSaveFaults removes it.
enum class OldFileOpen {
  Read,   // to read what it has besides its bytes
  Place,  // as a place only, its attributes read through /proc/self/fd
  Write,  // to write, where /proc/self/fd does not serve (nothing is written)
};
void InjectOldFileOpen(std::function<void(OldFileOpen how)> change);
// Tests: change is called just after each step of a group save that acts on a file's name,
// with the step and the file's path as given: Link (its old file's second name made), Rename
// (its new file in place) and Restore (its putting back tried), to change names meanwhile.
// ClearSaveFaults removes it.
void InjectGroupSaveStep(std::function<void(SaveStep done, const std::string& path)> change);
// Tests: change is called where a group save holds, with the path of the name it acts on next:
// Remove (just before a name it found holding a file it made, or an old file's further name, is
// removed), Checked (the same name, once the file is checked to be the save's, just before it
// is removed), SwapBack (just before a file found in the place of the file the save found gets
// its name back, after the check), PutBack (just before an old file takes the name it found
// holding its new file), Replace (where names cannot be exchanged: just before a new file, or an
// old file put back, takes a name by replacing what it holds, once that is checked).
// ClearSaveFaults removes it.
enum class GroupSaveHold { Remove, Checked, SwapBack, PutBack, Replace };
void InjectGroupSaveHold(std::function<void(GroupSaveHold at, const std::string& path)> change);
// Tests: renames with these flags (RENAME_EXCHANGE, RENAME_NOREPLACE) fail with EINVAL, as on a
// file system that does not take them. ClearSaveFaults removes it.
void RefuseRenameFlags(unsigned flags);
void ClearSaveFaults();

}  // namespace formkit
