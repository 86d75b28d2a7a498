// The fitting tools' registration with the screens' tool dialogs (screenkit/tool_dialogs.h).
#pragma once

namespace faderon::tools {

// Registers the opener of every tool; the program calls it once with the screens.
void RegisterTools();

}  // namespace faderon::tools
