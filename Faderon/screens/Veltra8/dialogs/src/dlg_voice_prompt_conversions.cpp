/*
 * Runs the voice prompt converters of the program folder on a file the user picks, and writes line
 * counts of a folder's .d files. Each button sets up the shared CommonDialog, ChosenFile accepts
 * the pick only if it exists, and RunConverter starts the program in the picked file's folder with
 * a time limit, repainting without user input until it ends. An encode failure is explained from
 * the first line of a log in the program folder, which is removed before each encode. Counting
 * replaces any earlier size list, appends one line per file, then a total.
 */
#include "veltra8_dialogs/dlg_voice_prompt_conversions.h"

#include "faderon/file_utilities.h"
#include "faderon/program_folder.h"
#include "faderon/run_and_wait.h"
#include "faderon/state.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace veltra8screen {
namespace {

namespace fs = std::filesystem;

// Looked up in the program folder, not beside the wave file.
const char kEncoderLog[] = "vp-encoder-error.log";
const char kSizeList[] = "VoicePromptSizeList.txt";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A non-negative number as the size list writes it: a blank in place of the sign, then one
// blank after it.
std::string ListNumber(long long n) {
  // For example, 120 gives " 120 ".
  return std::string(" ").append(std::to_string(n)).append(" ");
}

// Lines of a file as a line-by-line reader counts them: a CR, an LF or a CR LF ends a line,
// and text after the last line end is one more line.
bool CountLines(const fs::path& path, long long& lines, std::error_code& ec) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno can be 0 after a failed open; EIO then keeps ec non-zero, so the message has a code.
    ec = std::error_code(errno ? errno : EIO, std::generic_category());
    return false;
  }
  lines = 0;
  bool open = false;  // characters after the last line end
  char prev = 0;
  char buf[65536];
  // The last short read fails yet leaves gcount above 0, so its bytes are still counted.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
      const char c = buf[i];
      // prev carries over buffer ends, so a CR LF split between reads still counts once. With a,
      // CR LF, b the CR ends one line, the LF is skipped, and the open b adds a second; an empty
      // file gives 0.
      if (c == '\n' && prev == '\r') {
        // the LF of a CR LF: the CR already ended the line
      } else if (c == '\r' || c == '\n') {
        ++lines;
        open = false;
      } else {
        open = true;
      }
      prev = c;
    }
  }
  // bad() means a read error; the eof and fail bits set at the end are normal.
  if (in.bad()) {
    ec = std::error_code(EIO, std::generic_category());
    return false;
  }
  if (open) ++lines;
  return true;
}

bool AppendLine(const fs::path& path, const std::string& line, std::error_code& ec) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (out) out << line << "\r\n";
  out.close();
  // Checked after close, so a failed final write also counts as a failure.
  if (!out) {
    ec = std::error_code(errno ? errno : EIO, std::generic_category());
    return false;
  }
  return true;
}

// The chosen file of a file dialog when it exists.
bool ChosenFile(fk::FileDialog& dialog, fs::path& path) {
  // A cancelled dialog or an empty name gives false, and so does a typed name that does not exist,
  // so the click then does nothing.
  if (!dialog.showOpen() || dialog.fileName.isEmpty()) return false;
  path = fs::path(dialog.fileName.toStdString());
  return faderon::TheFileUtilities().bFileExists(path.string());
}

}  // namespace

dlgVoicePromptConversions::dlgVoicePromptConversions()
    : fk::Form(QStringLiteral("dlgVoicePromptConversions")) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Voice Prompt Conversions"));
  fk::place(this, 0, 0, 5385, 2820);
  cmdConvertForAid = new fk::CommandButton(this, "cmdConvertForAid", "Encode For Aid");
  fk::place(cmdConvertForAid, 240, 360, 2775, 375);
  cmdConvertFromAid = new fk::CommandButton(this, "cmdConvertFromAid", "Decode To Wave");
  fk::place(cmdConvertFromAid, 240, 960, 2775, 375);
  cmdCountBytes = new fk::CommandButton(this, "cmdCountBytes", "Count bytes in all .d files in Folder");
  fk::place(cmdCountBytes, 3120, 360, 2055, 855);
  exitButton = new fk::CommandButton(this, "exitButton", "Exit");
  fk::place(exitButton, 3120, 2160, 1215, 375);
  // The count button's caption wraps over its lines.
  cmdCountBytes->setCaption(QStringLiteral("Count bytes in all\n.d files in Folder"));

  cmdConvertForAid->onClick = [this] { cmdConvertForAid_Click(); };
  cmdConvertFromAid->onClick = [this] { cmdConvertFromAid_Click(); };
  cmdCountBytes->onClick = [this] { cmdCountBytes_Click(); };
  exitButton->onClick = [this] { exitButton_Click(); };
}

void dlgVoicePromptConversions::onLoad() {
  const std::string& icon = faderon::State().IconPath;
  if (!icon.empty()) setIconFile(Q(icon));
}

int32_t dlgVoicePromptConversions::RunConverter(const std::string& program,
                                                 const std::vector<std::string>& args,
                                                 const std::string& folder) {
  fk::BusyPointer busy(this);
  faderon::RunOptions options;
  // The outputs are given as relative names, so the working folder puts them beside the input.
  options.workingFolder = folder;
  options.timeLimitMs = kConverterTimeLimitMs;
  // Keep the windows painted (and the busy pointer shown) without taking the user's input.
  options.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  // Gives the exit code, or kRunTimedOut once the time limit ran out.
  return faderon::RunAndWait(faderon::ProgramFolder() + "/" + program, args, options);
}

void dlgVoicePromptConversions::cmdConvertForAid_Click() {
  CommonDialog.title = QStringLiteral("Select sound file for encoding to voice prompt");
  CommonDialog.filter = QStringLiteral("Wave (*.wav)|*.wav");
  fs::path wave;
  if (!ChosenFile(CommonDialog, wave)) return;
  // The output keeps the input's stem, so voice.wav becomes voice.d.
  const std::string name = wave.stem().string();

  // An error log left by an earlier run must not be taken for this run's.
  std::error_code ignored;
  fs::remove(fs::path(faderon::ProgramFolder()) / kEncoderLog, ignored);

  const int32_t code = RunConverter("vp_encode", {wave.string(), name + ".d"},
                                    wave.parent_path().string());
  if (code == faderon::kRunTimedOut) {
    fk::msgBox(QStringLiteral("Voice Prompt Encoder did not finish within %1 seconds and was stopped.")
                   .arg(kConverterTimeLimitMs / 1000));
  } else if (code != 0) {
    ShowConverterError();
  }
}

void dlgVoicePromptConversions::ShowConverterError() {
  std::ifstream log(fs::path(faderon::ProgramFolder()) / kEncoderLog, std::ios::binary);
  std::string line;
  // Only the first line is shown; getline splits at LF, so a CR before it is stripped next.
  if (log) std::getline(log, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A missing, unreadable or empty log gets the general message.
  if (line.empty()) {
    fk::msgBox(QStringLiteral("Voice Prompt Encoder returns Error. Unable to retrieve error from "
                              "the Voice Prompt Encoder"));
    return;
  }
  fk::msgBox(QStringLiteral("Voice Prompt Encoder returns Error and following message:\r\r") + Q(line));
}

void dlgVoicePromptConversions::cmdConvertFromAid_Click() {
  CommonDialog.title = QStringLiteral("Select voice prompt file for decoding to wave");
  CommonDialog.filter = QStringLiteral("vp encoded file (*.d)|*.d");
  fs::path encoded;
  if (!ChosenFile(CommonDialog, encoded)) return;
  const std::string name = encoded.stem().string();
  const int32_t code = RunConverter("vp_decode", {"8000", encoded.string(), name + "_decoded.wav"},
                                    encoded.parent_path().string());
  if (code == faderon::kRunTimedOut) {
    fk::msgBox(QStringLiteral("Voice Prompt Decoder did not finish within %1 seconds and was stopped.")
                   .arg(kConverterTimeLimitMs / 1000));
  } else if (code != 0) {
    fk::msgBox(QStringLiteral("Decoder returns Error#%1! Operation failed!").arg(code));
  }
}

void dlgVoicePromptConversions::cmdCountBytes_Click() {
  CommonDialog.title = QStringLiteral("Select a file in the folder you wish to count");
  CommonDialog.filter = QStringLiteral("vp encoded file (*.d)|*.d");
  fs::path chosen;
  if (!ChosenFile(CommonDialog, chosen)) return;
  // Any .d file only chooses the folder; all of its .d files are counted.
  const fs::path folder = chosen.parent_path();
  const fs::path sizeList = folder / kSizeList;

  std::error_code ec;
  auto fail = [](const std::error_code& e) {
    fk::msgBox(QStringLiteral("count bytes in .d files: Error#%1 : %2")
                   .arg(e.value())
                   .arg(Q(e.message())));
  };
  // AppendLine only appends, so an older list must go first; an error from exists or remove stops
  // the count.
  if (fs::exists(sizeList, ec) && !fs::remove(sizeList, ec)) return fail(ec);
  if (ec) return fail(ec);

  // The prompt files, in name order.
  std::vector<fs::path> prompts;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail(ec);
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    std::error_code fileEc;
    // A name must end in exactly ".d" and be a regular file; an entry whose type cannot be read is
    // skipped.
    if (name.size() >= 2 && name.compare(name.size() - 2, 2, ".d") == 0 && entry.is_regular_file(fileEc))
      prompts.push_back(entry.path());
  }
  // All paths share one folder, so sorting them sorts by name, and the list follows this order.
  std::sort(prompts.begin(), prompts.end());

  if (prompts.size() > static_cast<size_t>(kMaxVoicePrompts)) {
    fk::msgBox(QStringLiteral("Wrong\r\rFound %1 files! Should only be 13 .d files in the folder. "
                              "More than that is more voice prompts than the Veltra8 supports")
                   .arg(prompts.size()),
               fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Notice"));
    prompts.resize(kMaxVoicePrompts);
  }

  long long total = 0;
  for (const fs::path& p : prompts) {
    long long lines = 0;
    // A failure stops the count at once, leaving the lines written so far.
    if (!CountLines(p, lines, ec)) return fail(ec);
    if (!AppendLine(sizeList, p.filename().string() + ", " + ListNumber(lines), ec)) return fail(ec);
    total += lines;
  }
  // Shown before the total line is written: with files of 100 and 50 lines it reports 150 lines
  // from 2 files, and the list ends "Total,  150 ".
  fk::msgBox(QStringLiteral("There were %1 lines read from the %2 .d files.").arg(total).arg(prompts.size()));
  if (!AppendLine(sizeList, "Total, " + ListNumber(total), ec)) return fail(ec);
}

void ShowVoicePromptConversions(fk::Form* owner) {
  // The QPointer turns null if the dialog, deleted on unload, is gone when showModal returns, so
  // each later step checks it.
  QPointer<dlgVoicePromptConversions> form = new dlgVoicePromptConversions();
  form->setDeleteOnUnload(true);
  form->showModal(owner);
  // A dialog still loaded after the modal run is unloaded, and one not yet disposed is handed to
  // deleteLater.
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace veltra8screen
