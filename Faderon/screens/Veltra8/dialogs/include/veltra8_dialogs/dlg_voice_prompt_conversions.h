// dlgVoicePromptConversions: converts a wave file into a Veltra8 voice prompt (".d") and back
// with the programs vp_encode and vp_decode of the program folder, and writes the size list
// "VoicePromptSizeList.txt" of a folder's ".d" files.
//
// The converters get an argument list (no shell) and the chosen file's folder as their current
// folder, so their output lands beside the input. While one runs the dialog shows the busy
// pointer and stays painted; one that has not ended after kConverterTimeLimitMs is stopped.
#pragma once

#include <formkit/formkit.h>

#include <cstdint>
#include <string>

namespace veltra8screen {

inline constexpr int32_t kConverterTimeLimitMs = 120000;
// A Veltra8 aid holds at most this many voice prompts.
inline constexpr int kMaxVoicePrompts = 13;

class dlgVoicePromptConversions : public fk::Form {
 public:
  dlgVoicePromptConversions();

  fk::CommandButton* cmdConvertForAid;
  fk::CommandButton* cmdConvertFromAid;
  fk::CommandButton* cmdCountBytes;
  fk::CommandButton* exitButton;
  fk::FileDialog CommonDialog;

  void cmdConvertForAid_Click();
  void cmdConvertFromAid_Click();
  void cmdCountBytes_Click();
  void exitButton_Click() { unload(); }

 protected:
  void onLoad() override;

 private:
  void ShowConverterError();
  // Runs a converter of the program folder in `folder`; its exit code, or
  // faderon::kRunTimedOut.
  int32_t RunConverter(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder);
};

// Shows the dialog modal, owned by owner (the selection window's "Voice Prompts").
void ShowVoicePromptConversions(fk::Form* owner);

}  // namespace veltra8screen
