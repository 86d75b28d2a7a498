// Registration of every fitting screen with the screen registry.
#pragma once

namespace faderon {

void RegisterScreens();

}  // namespace faderon
