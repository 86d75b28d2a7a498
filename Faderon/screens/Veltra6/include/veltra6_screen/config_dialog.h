// The configuration dialog of the Veltra6 screen: the key "config_id" shows what is set
// here, modal over the screen, then recomputes the model and redraws the graphs.
#pragma once

#include <functional>

namespace veltra6screen {

class Main_Veltra6_GUI;

// Sets (or with an empty function clears) the dialog the key shows.
void SetConfigDialog(std::function<void(Main_Veltra6_GUI*)> show);

}  // namespace veltra6screen
