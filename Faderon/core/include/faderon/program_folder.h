// The program folder: where the transducer tables, the model folders "Mic Models" and
// "Rec Models", the data-log files and the helper programs are looked for.
#pragma once

#include <string>

namespace faderon {

// The folder set with SetProgramFolder, else FADERON_PROGRAM_DIR when set, else the folder
// of the running executable (no trailing separator); empty only when none is known.
std::string ProgramFolder();
// The folder of the running executable (no trailing separator), empty when unknown.
// Libraries and helper programs are found there even when another program folder is named.
std::string ExecutableFolder();
// Names another program folder; an empty path returns to the executable's folder.
void SetProgramFolder(const std::string& folder);

}  // namespace faderon
