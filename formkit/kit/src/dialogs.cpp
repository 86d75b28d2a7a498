/*
 * Routes every message box, text prompt and file dialog through one shared Responder. msgBox,
 * inputBox and FileDialog build a request, call detail::endHold, and hand the request to
 * responder(). By default that is a WindowResponder that shows real Qt dialogs, or falls back to
 * default answers on the offscreen platform. setResponder or a ScopedScript swaps in a
 * ScriptedResponder, which records each request and answers from its queued answers or from the
 * request's default button or text. ScopedScript puts back the previous responder when it is
 * destroyed, so scripts must nest like scopes.
 */
#include "formkit/dialogs.h"

#include "formkit/form.h"
#include "formkit/input.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <utility>

namespace fk {
namespace {

// A title left empty by the caller falls back to the application name, as in message and input.
QString programTitle() { return QCoreApplication::applicationName(); }

// Without a screen (the offscreen platform of tests and benchmarks) nobody can answer a
// dialog.
bool headless() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// Dialogs are parented on the form the tracker holds as active, else on Qt's active window, which
// may be null and leave the dialog unparented.
QWidget* dialogParent() {
  if (Form* f = activeForm()) return f;
  return QApplication::activeWindow();
}

// Set only through setResponder; while it is empty, responder() returns the shared
// WindowResponder.
std::shared_ptr<Responder> g_responder;

}  // namespace

// offscreenToo keeps real dialogs even on the offscreen platform, instead of default answers.
WindowResponder::WindowResponder(bool offscreenToo) : offscreenToo_(offscreenToo) {}

bool WindowResponder::unanswerable() const { return headless() && !offscreenToo_; }

MsgAnswer WindowResponder::message(const MessageRequest& r) {
  QString text = r.text;
  // CRLF is replaced first and lone CR second; the other order would turn each CRLF into two line
  // breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // With nobody to answer, the text is logged and a throwaway ScriptedResponder gives the default
  // button's answer, so headless runs and unqueued scripts agree.
  if (unanswerable()) {
    qWarning("message box: %s", qPrintable(text));
    ScriptedResponder defaults;
    return defaults.message(r);
  }
  QMessageBox box(dialogParent());
  box.setWindowTitle(r.title.isEmpty() ? programTitle() : r.title);
  box.setText(text);
  switch (r.icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    // Any other icon value leaves the box without an icon.
    default: break;
  }
  struct B {
    QMessageBox::StandardButton button;
    MsgAnswer answer;
  };
  std::vector<B> buttons;
  // The button order per set matches ScriptedResponder::message, so defaultButton picks the same
  // answer in both.
  switch (r.buttons) {
    case MsgButtons::OKCancel: buttons = {{QMessageBox::Ok, MsgAnswer::OK}, {QMessageBox::Cancel, MsgAnswer::Cancel}}; break;
    case MsgButtons::AbortRetryIgnore:
      buttons = {{QMessageBox::Abort, MsgAnswer::Abort}, {QMessageBox::Retry, MsgAnswer::Retry},
                 {QMessageBox::Ignore, MsgAnswer::Ignore}};
      break;
    case MsgButtons::YesNoCancel:
      buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No},
                 {QMessageBox::Cancel, MsgAnswer::Cancel}};
      break;
    case MsgButtons::YesNo: buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}}; break;
    case MsgButtons::RetryCancel:
      buttons = {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
      break;
    default: buttons = {{QMessageBox::Ok, MsgAnswer::OK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const B& b : buttons) all |= b.button;
  box.setStandardButtons(all);
  // An out-of-range defaultButton falls back to the first button: 5 with YesNo gives Yes, and -1
  // becomes a huge size_t and also gives Yes.
  const size_t preset = static_cast<size_t>(r.defaultButton) < buttons.size() ? static_cast<size_t>(r.defaultButton) : 0;
  box.setDefaultButton(buttons[preset].button);
  int chosen = box.exec();
  for (const B& b : buttons)
    if (chosen == b.button) return b.answer;
  // Closed without a button: the answer of Cancel when there is one, else the first.
  for (const B& b : buttons)
    if (b.answer == MsgAnswer::Cancel) return b.answer;
  return buttons.front().answer;
}

std::optional<QString> WindowResponder::input(const InputRequest& r) {
  // A cancelled dialog yields nullopt; an accepted empty text is returned as an empty string.
  if (unanswerable()) return std::nullopt;
  bool ok = false;
  QString text = QInputDialog::getText(dialogParent(), r.title.isEmpty() ? programTitle() : r.title, r.prompt,
                                       QLineEdit::Normal, r.defaultText, &ok);
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QString> WindowResponder::file(const FileRequest& r) {
  if (unanswerable()) return std::nullopt;
  QString start = r.initialDir;
  // A file name joined to the initial directory keeps only its last component: dir "C:/data" and
  // name "old/a.txt" start at "C:/data/a.txt". Without a directory the name is used as given.
  if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + QFileInfo(r.fileName).fileName();
  QString filters = toQtFilters(r.filter).join(QLatin1String(";;"));
  QString chosen = r.kind == FileDialogKind::Open
                       ? QFileDialog::getOpenFileName(dialogParent(), r.title, start, filters)
                       : QFileDialog::getSaveFileName(dialogParent(), r.title, start, filters, nullptr,
                                                      r.confirmOverwrite ? QFileDialog::Options()
                                                                         : QFileDialog::DontConfirmOverwrite);
  // Qt returns an empty string on cancel, which is reported as nullopt.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::shared_ptr<Responder> responder() {
  if (g_responder) return g_responder;
  // Created once on first use and kept for the life of the program.
  static auto windows = std::make_shared<WindowResponder>();
  return windows;
}

// Passing null makes responder() fall back to the WindowResponder again.
void setResponder(std::shared_ptr<Responder> r) { g_responder = std::move(r); }

MsgAnswer msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title, int defaultButton) {
  MessageRequest r;
  r.defaultButton = defaultButton;
  r.text = text;
  r.title = title;
  r.buttons = buttons;
  r.icon = icon;
  detail::endHold();
  return responder()->message(r);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled) {
  InputRequest r{prompt, title, defaultText};
  detail::endHold();
  std::optional<QString> answer = responder()->input(r);
  // A cancel also returns an empty string, so only cancelled tells it apart from an accepted empty
  // text.
  if (cancelled) *cancelled = !answer.has_value();
  return answer.value_or(QString());
}

bool FileDialog::run(FileDialogKind kind) {
  FileRequest r{kind, title, filter, initialDir, fileName, confirmOverwrite};
  detail::endHold();
  std::optional<QString> answer = responder()->file(r);
  // fileName is overwritten even on cancel, becoming empty, so the next run starts from initialDir
  // alone.
  fileName = answer.value_or(QString());
  return answer.has_value();
}

bool FileDialog::showOpen() { return run(FileDialogKind::Open); }

bool FileDialog::showSave() { return run(FileDialogKind::Save); }

// Reads the filter as description|patterns pairs: "Text|*.txt;*.log" gives "Text (*.txt *.log)". A
// last part without a partner is dropped.
QStringList toQtFilters(const QString& filter) {
  QStringList out;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
    // A description that already ends in its own pattern list, such as "Text (*.txt)" for "*.txt",
    // is kept as it is.
    out << (desc.endsWith(tail) ? desc : desc + QLatin1Char(' ') + tail);
  }
  return out;
}

// --- ScriptedResponder -----------------------------------------------------------------------

QStringList ScriptedResponder::messages() const {
  // The texts of recorded message requests, in the order they were asked.
  QStringList out;
  for (const Record& r : records_)
    if (r.kind == Kind::Message) out << r.message.text;
  return out;
}

MsgAnswer ScriptedResponder::message(const MessageRequest& request) {
  // The request is recorded before the onMessage hook runs and before any answer is chosen.
  records_.push_back(Record{Kind::Message, request, {}, {}});
  if (onMessage) onMessage(request);
  // A queued answer is used whatever the buttons, even one the box does not offer.
  if (!messageAnswers_.empty()) {
    MsgAnswer a = messageAnswers_.front();
    messageAnswers_.pop_front();
    return a;
  }
  std::vector<MsgAnswer> answers;
  switch (request.buttons) {
    case MsgButtons::OKCancel: answers = {MsgAnswer::OK, MsgAnswer::Cancel}; break;
    case MsgButtons::AbortRetryIgnore: answers = {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore}; break;
    case MsgButtons::YesNoCancel: answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel}; break;
    case MsgButtons::YesNo: answers = {MsgAnswer::Yes, MsgAnswer::No}; break;
    case MsgButtons::RetryCancel: answers = {MsgAnswer::Retry, MsgAnswer::Cancel}; break;
    default: answers = {MsgAnswer::OK}; break;
  }
  // The same default rule as WindowResponder: a negative or too large defaultButton gives the
  // first answer.
  const size_t preset = static_cast<size_t>(request.defaultButton);
  return preset < answers.size() ? answers[preset] : answers.front();
}

std::optional<QString> ScriptedResponder::input(const InputRequest& request) {
  records_.push_back(Record{Kind::Input, {}, request, {}});
  if (!inputAnswers_.empty()) {
    // The queued value is moved out before its slot is popped.
    std::optional<QString> a = std::exchange(inputAnswers_.front(), std::nullopt);
    inputAnswers_.pop_front();
    return a;
  }
  // With nothing queued, the prompt accepts its default text and never reports a cancel.
  return request.defaultText;
}

std::optional<QString> ScriptedResponder::file(const FileRequest& request) {
  records_.push_back(Record{Kind::File, {}, {}, request});
  if (!fileAnswers_.empty()) {
    std::optional<QString> a = std::exchange(fileAnswers_.front(), std::nullopt);
    fileAnswers_.pop_front();
    return a;
  }
  // With nothing queued, the file dialog counts as cancelled.
  return std::nullopt;
}

// previous_ copies g_responder itself, not responder(), so an unset responder is restored as
// unset.
ScopedScript::ScopedScript() : script_(std::make_shared<ScriptedResponder>()), previous_(g_responder) {
  setResponder(script_);
}

ScopedScript::~ScopedScript() { setResponder(previous_); }

}  // namespace fk
