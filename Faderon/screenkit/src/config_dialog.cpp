/*
 * Holds helpers shared by configuration dialogs: groups of program-count options, the ZK switching
 * options, tone lists, and the close sequence. RunConfigClose sends the configuration, commits it,
 * and loads it to the aid if asked. It then updates the program buttons and the active program and
 * reports any error code left in LastResult.
 */
#include "screenkit/config_dialog.h"

#include "faderon/error_text.h"
#include "faderon/state.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/texts.h"

namespace screenkit {

void BuildProgramCountOptions(QWidget* frame, fk::ControlArray<fk::OptionButton>& group, double left, double top,
                              double step, double width) {
  // Option n shows n programs and is keyed by n, while the record stores n - 1.
  for (int n = 1; n <= 4; ++n) {
    const QString caption = n == 1 ? QStringLiteral("1 Program") : QStringLiteral("%1 Programs").arg(n);
    auto* option = group.add(n, new fk::OptionButton(frame, QStringLiteral("OptionNumberProgram"), caption, n));
    fk::place(option, left, top + (n - 1) * step, width, 255);
  }
}

void ShowProgramCount(const fk::ControlArray<fk::OptionButton>& group, int16_t numberOfPrograms) {
  for (const auto& [n, option] : group) option->setValueSilently(false);
  // numberOfPrograms 0 to 3 checks option n + 1; any other value leaves every option cleared.
  if (fk::OptionButton* option = numberOfPrograms >= 0 && numberOfPrograms <= 3 ? group[numberOfPrograms + 1] : nullptr)
    option->setValueSilently(true);
}

int16_t ChosenProgramCount(const fk::ControlArray<fk::OptionButton>& group) {
  // It returns the index of the first checked option minus one ("3 Programs" gives 2), or -1 when
  // none is checked.
  for (int n = 1; n <= 4; ++n)
    if (group[n] && group[n]->value()) return static_cast<int16_t>(n - 1);
  return -1;
}

void ZkProgramCountRule(const fk::ControlArray<fk::OptionButton>& switchMode, int index) {
  // Index 2 ("2 Programs") enables the second switch mode. Any other count forces the first mode
  // on and disables the second.
  if (index == 2) {
    switchMode[1]->setEnabled(true);
  } else {
    switchMode[0]->setValueSilently(true);
    switchMode[1]->setEnabled(false);
  }
}

void ShowZkProgramSwitching(const fk::ControlArray<fk::OptionButton>& count,
                            const fk::ControlArray<fk::OptionButton>& switchMode, int16_t numberOfPrograms,
                            int16_t& switchModeWord, const std::function<void(int index)>& countRule) {
  if (numberOfPrograms >= 0 && numberOfPrograms <= 3) {
    ShowProgramCount(count, numberOfPrograms);
    // The switch mode word is kept only for numberOfPrograms 1 (two programs); every other count
    // clears it to 0.
    if (numberOfPrograms != 1) switchModeWord = 0;
    countRule(numberOfPrograms + 1);
  }
  // A word other than 0 or 1 leaves both switch buttons as they are.
  if (switchModeWord == 0) {
    switchMode[0]->setValueSilently(true);
    switchMode[1]->setValueSilently(false);
    switchMode[1]->setEnabled(false);
  } else if (switchModeWord == 1) {
    switchMode[1]->setEnabled(true);
    switchMode[0]->setValueSilently(false);
    switchMode[1]->setValueSilently(true);
  }
}

ToneTexts PlainToneTexts() {
  return {{"500 Hz", "1000 Hz", "1500 Hz", "2000 Hz"}, {"60 dB", "66 dB", "72 dB", "78 dB"}};
}

ToneTexts SplToneTexts() {
  return {{"500Hz", "1000Hz", "1500Hz", "2000Hz"}, {"60dB SPL", "66dB SPL", "72dB SPL", "78dB SPL"}};
}

void FillToneLists(fk::ComboBox* frequency, fk::ComboBox* level, const ToneTexts& texts, int16_t frequencyValue,
                   int16_t levelValue) {
  FillFixed(frequency, texts.frequencies, frequencyValue);
  FillFixed(level, texts.levels, levelValue);
}

bool Chosen(int value, const QString& control) {
  // -1 means nothing was chosen; the message names the control and returns false.
  if (value != -1) return true;
  fk::msgBox(QStringLiteral("Choose a setting for \"%1\" before closing.").arg(control));
  return false;
}

void ShowConfigNotLoaded(FittingScreen* screen) {
  if (screen) screen->setStatus(1, text::kNotLoaded);
}

bool RunConfigClose(const ConfigClose& c) {
  auto& s = faderon::State();
  // An unread aid is written only when the user says so; else nothing changes and the dialog
  // stays open.
  const int16_t side = WrittenSide();
  // Agreed, the unread aid gets every page: its own image is unknown.
  const bool unread = c.loadToAid && SideUnread(side);
  // A refusal here returns false before anything is sent, so the dialog stays open.
  if (unread && !ConfirmUnreadWrite(WriteAct::Load)) return false;
  if (c.guardWord) OpenWriteGuard(*c.guardWord);
  // With no setConfig, 0 stands as success.
  s.LastResult = c.setConfig ? c.setConfig() : int16_t{0};
  if (s.LastResult != 0) {
    const int16_t code = s.LastResult;
    if (c.reportRefusal)
      c.reportRefusal(code);
    else if (code == 3)
      fk::msgBox(c.refusalPrefix + QStringLiteral("3  Invalid Config data passed"), fk::MsgButtons::OK,
                 fk::MsgIcon::None, QStringLiteral("Config Parameter Error"));
    else
      fk::msgBox(QStringLiteral("Configuration Error code = %1 ").arg(code) +
                 QString::fromStdString(faderon::ErrorText(code)));
    return false;
  }
  // The driver took the calibration words: the guard must not reach it again.
  if (c.guardWord) CloseWriteGuard(*c.guardWord);
  if (c.commit) c.commit();

  bool loadFailed = false;
  const auto load = [&] {
    if (s.SimulationMode || !c.loadToAid) return;
    // An unread aid keeps its own calibration: it is read first, and that failing, nothing goes.
    s.LastResult = unread && c.screen ? c.screen->takeAidCalibration(side) : int16_t{0};
    // An unread side passes -1 and a read one passes -2. On failure the side is marked unread.
    if (s.LastResult == 0) s.LastResult = c.loadToAid(unread ? -1 : -2, 0);
    if (s.LastResult == 0)
      c.screen ? c.screen->sideWritten(side) : MarkSideWritten(side);
    else
      MarkSideUnread(side);
    loadFailed = s.LastResult != 0;
  };
  // loadFirst decides whether the aid is loaded before or after the program buttons and active
  // program are updated.
  if (c.loadFirst) load();
  const int16_t n = c.numberOfPrograms;
  if (c.screen) {
    for (int16_t p = 0; p < 4; ++p)
      if (auto* b = c.screen->programButton(p)) b->setVisible(p == 0 || p <= n);
    if (c.autoTelecoil)
      if (auto* b = c.screen->programButton(4)) b->setVisible(*c.autoTelecoil);
  }
  if (s.CurrentProgram > n) {
    s.CurrentProgram = 0;
    if (c.screen) c.screen->setStatus(4, programPanelText(0));
    // The active program is sent only when LastResult is still 0, so an earlier load error is not
    // overwritten.
    if (s.LastResult == 0 && c.setActiveProgram) s.LastResult = c.setActiveProgram(0);
    if (c.screen && (!c.loadFirst || s.LastResult == 0)) c.screen->display_values();
  }
  if (c.screen && s.CurrentProgram >= 0 && s.CurrentProgram <= 3)
    if (auto* b = c.screen->programButton(s.CurrentProgram)) b->setValue(true);
  if (!c.loadFirst) load();
  // The aid no longer holds what the screen shows.
  if (loadFailed) ShowConfigNotLoaded(c.screen);
  if (c.beforeReport) c.beforeReport();
  const int16_t code = s.LastResult;
  // A nonzero code is reported here unless reportedByLoad says the load has already shown it.
  if (code != 0 && !(c.reportedByLoad && c.reportedByLoad(code)))
    fk::msgBox(c.loadErrorPrefix + QStringLiteral("%1 ").arg(code) + QString::fromStdString(faderon::ErrorText(code)),
               fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Config Error"));
  // Once setConfig succeeds the result is true even if the load failed, so the dialog may close.
  return true;
}

}  // namespace screenkit
