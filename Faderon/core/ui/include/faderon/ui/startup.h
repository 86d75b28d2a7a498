// Faderon's start-up.
#pragma once

#include <string>

#include "faderon/ui/message_boxes.h"

namespace faderon {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;
// "1.0.0"
std::string VersionNumbers();

// Clears the volume-control variant values and finds the windows' icon file.
void InitGlobals();
// Reads the settings, sets the process-wide start values and shows the selection window.
// The caller then runs the event loop.
void Main();

}  // namespace faderon
