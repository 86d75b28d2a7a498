// The command line of Pickmic and Pickrec:
//
//   Pickmic [--folder <program folder>] [--set <model file>...]
//
// Without --set the picker shows its window. With --set it fills the fixed tables from the
// named files of the model folder, in the order given (none: removes them all), without a
// window. --folder names the program folder; by default it is the picker's own folder.
// Exit code 0 when the tables were saved or the window was closed, 1 on a failure, 2 for a
// wrong command line.
#pragma once

#include "transducer_tables.h"

namespace helpers {

int RunPicker(TableKind kind, int argc, char** argv);

}  // namespace helpers
