// Message boxes, input boxes and file dialogs, all through one responder. The program shows
// real dialogs; tests install a ScriptedResponder, which records what would be shown and
// gives the answers the test scripted, or show the real ones and answer them as a hand does
// (formkit/testing_boxes.h).
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fk {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
  QString text;  // as the program gave it (line breaks as given)
  QString title;  // empty: the program's title
  MsgButtons buttons = MsgButtons::OK;
  MsgIcon icon = MsgIcon::None;
  int defaultButton = 0;  // the button Enter presses: 0 the first, 1 the second, ...
};

struct InputRequest {
  QString prompt;
  QString title;
  QString defaultText;
};

enum class FileDialogKind { Open, Save };

struct FileRequest {
  FileDialogKind kind = FileDialogKind::Open;
  QString title;
  QString filter;  // "Description|*.ext|Other|*.a;*.b"
  QString initialDir;
  QString fileName;  // the name the dialog starts with
  // A save dialog asks before it names an existing file (false: the caller appends to it).
  bool confirmOverwrite = true;
};

class Responder {
 public:
  virtual ~Responder() = default;
  virtual MsgAnswer message(const MessageRequest& request) = 0;
  // nullopt: the user cancelled.
  virtual std::optional<QString> input(const InputRequest& request) = 0;
  virtual std::optional<QString> file(const FileRequest& request) = 0;
};

// The window system's dialogs, as the program shows them (the responder when none is set).
// Without a screen (the offscreen platform of tests and benchmarks) nobody can answer them:
// each is then written to standard error and answered as if cancelled or acknowledged, unless
// the responder shows them there too (`offscreenToo`: a test answers them with the hand,
// formkit/testing_boxes.h).
class WindowResponder : public Responder {
 public:
  explicit WindowResponder(bool offscreenToo = false);
  MsgAnswer message(const MessageRequest& request) override;
  std::optional<QString> input(const InputRequest& request) override;
  std::optional<QString> file(const FileRequest& request) override;

 private:
  bool unanswerable() const;
  bool offscreenToo_;
};

// Shows a message box; returns the button chosen (defaultButton: the index of the button
// Enter presses).
MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK,
                 MsgIcon icon = MsgIcon::None, const QString& title = {}, int defaultButton = 0);
// Shows an input box; returns the text entered, or an empty text when cancelled.
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 bool* cancelled = nullptr);

// The file dialog of a form: it keeps its settings and the last file name between uses.
class FileDialog {
 public:
  QString title;
  QString filter;
  QString initialDir;
  QString fileName;
  // showSave asks before it names an existing file (false: the caller appends to it).
  bool confirmOverwrite = true;
  // True when a file was chosen (then in fileName); on cancel fileName becomes empty.
  bool showOpen();
  bool showSave();

 private:
  bool run(FileDialogKind kind);
};

// "Description|*.a;*.b|..." as a filter list of the window system's dialog.
QStringList toQtFilters(const QString& filter);

std::shared_ptr<Responder> responder();
void setResponder(std::shared_ptr<Responder> r);  // nullptr: real dialogs

// Records every request; answers from the scripted queues, else with the default: the default
// button of a message box, the default text of an input box, a cancelled file dialog.
class ScriptedResponder : public Responder {
 public:
  enum class Kind { Message, Input, File };
  struct Record {
    Kind kind;
    MessageRequest message;
    InputRequest input;
    FileRequest file;
  };

  void answer(MsgAnswer a) { messageAnswers_.push_back(a); }
  void answerInput(std::optional<QString> text) { inputAnswers_.push_back(std::move(text)); }
  void answerFile(std::optional<QString> path) { fileAnswers_.push_back(std::move(path)); }
  // Runs for every message box, before the answer is taken (e.g. to check state).
  std::function<void(const MessageRequest&)> onMessage;

  const std::vector<Record>& records() const { return records_; }
  // The texts of the message boxes shown, in order.
  QStringList messages() const;
  void clear() { records_.clear(); }

  MsgAnswer message(const MessageRequest& request) override;
  std::optional<QString> input(const InputRequest& request) override;
  std::optional<QString> file(const FileRequest& request) override;

 private:
  std::vector<Record> records_;
  std::deque<MsgAnswer> messageAnswers_;
  std::deque<std::optional<QString>> inputAnswers_;
  std::deque<std::optional<QString>> fileAnswers_;
};

// Installs a scripted responder for the scope and restores the previous one after it.
class ScopedScript {
 public:
  ScopedScript();
  ~ScopedScript();
  ScopedScript(const ScopedScript&) = delete;
  ScopedScript& operator=(const ScopedScript&) = delete;
  ScriptedResponder& operator*() { return *script_; }
  ScriptedResponder* operator->() { return script_.get(); }

 private:
  std::shared_ptr<ScriptedResponder> script_;
  std::shared_ptr<Responder> previous_;
};

}  // namespace fk
