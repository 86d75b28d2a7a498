// The program folder: where the transducer tables, the model folders "Mic Models" and
// "Rec Models", the data-log files and the helper programs are looked for.
#pragma once

#include <string>

namespace faderon {

// The folder set with SetProgramFolder, else the folder of the running executable (no
// trailing separator); empty only when neither is known.
std::string ProgramFolder();
// Names another program folder; an empty path returns to the executable's folder.
void SetProgramFolder(const std::string& folder);

}  // namespace faderon
