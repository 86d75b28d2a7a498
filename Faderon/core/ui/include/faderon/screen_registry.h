// Which fitting screen serves which platform code. Each screen registers itself once at
// start-up (the program's RegisterScreens()); the launchers open the registered screen of
// the active side's platform, and say so when none is registered.
#pragma once

#include <cstdint>
#include <functional>

namespace fk {
class Form;
}

namespace faderon {

struct ScreenEntry {
  // The screen's one instance, made afresh after it was unloaded (an fk::FormSlot's get()).
  // The launcher loads and shows it.
  std::function<fk::Form*()> form;
  // The screen's public procedures that the launchers of the ZK2, ZK3, Brisko and Ferrin
  // screens call after set-up; may stay empty for the other screens.
  std::function<void()> display_values;
  std::function<void()> FillFields;
};

// Platform codes 1 to 14 (1 ZK1 ... 14 Veltra8). A screen that serves several platforms
// registers once per code. Codes outside 1..14 are ignored; a second registration replaces
// the first.
void RegisterScreen(int16_t platformCode, ScreenEntry entry);
// nullptr when no screen is registered for the code.
const ScreenEntry* RegisteredScreen(int16_t platformCode);
void ClearScreenRegistry();

// The voice-prompt conversion dialog of the selection window's Tools menu, shown modal and
// owned by `owner`.
void RegisterVoicePromptDialog(std::function<void(fk::Form* owner)> show);
bool VoicePromptDialogRegistered();
// Shows it; does nothing when none is registered.
void ShowVoicePromptDialog(fk::Form* owner);

// Shows the selection window again; a fitting screen calls it when it unloads.
void ShowSelectionWindow();

}  // namespace faderon
