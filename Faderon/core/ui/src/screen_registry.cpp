/*
 * Keeps one process-wide registry, built on first use, that holds screens indexed by platform code
 * 1 to 14 and an optional voice prompt dialog callback.
 */
#include "faderon/screen_registry.h"

#include <array>
#include <optional>
#include <utility>

#include "faderon/ui/frm_selection.h"

namespace faderon {
namespace {

struct Registry {
  // Slot 0 is never filled, since codes below 1 are refused.
  std::array<std::optional<ScreenEntry>, 15> screens;  // index = platform code
  std::function<void(fk::Form*)> voicePrompts;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

void RegisterScreen(int16_t platformCode, ScreenEntry entry) {
  // Entries without a form callable are ignored; a second registration for the same code replaces
  // the first.
  if (platformCode < 1 || platformCode > 14 || !entry.form) return;
  TheRegistry().screens[platformCode] = std::move(entry);
}

const ScreenEntry* RegisteredScreen(int16_t platformCode) {
  if (platformCode < 1 || platformCode > 14) return nullptr;
  const auto& e = TheRegistry().screens[platformCode];
  return e ? &*e : nullptr;
}

// Resets the screens and the voice prompt callback together.
void ClearScreenRegistry() { TheRegistry() = Registry{}; }

void RegisterVoicePromptDialog(std::function<void(fk::Form* owner)> show) {
  TheRegistry().voicePrompts = std::move(show);
}

bool VoicePromptDialogRegistered() { return static_cast<bool>(TheRegistry().voicePrompts); }

void ShowVoicePromptDialog(fk::Form* owner) {
  if (TheRegistry().voicePrompts) TheRegistry().voicePrompts(owner);
}

void ShowSelectionWindow() { SelectionWindow()->show(); }

}  // namespace faderon
