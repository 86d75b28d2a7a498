// The seven platform drivers Beamtrim calls, bound by name from the program folder, and their
// start-up and closing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "faderon_device/binding.h"

namespace beamtrim {

// In the order of their initialisation: LumeqZK3, Ferrin, Brisko, ZKdriver, Veltra6, Veltra4,
// Veltra8.
const std::vector<faderon::device::DriverId>& BeamtrimDrivers();
// Binds them (empty folder: the program's own); a missing library is named once.
faderon::device::BindReport BindBeamtrimDrivers(const std::string& folder = "");

struct DriverStart {
  int16_t last_result = 0;   // of the last call made (the Veltra8 initialisation)
  int16_t first_failure = 0;  // of the first initialisation that failed, 0 when none did
};
// Hands programmer_type to every driver and initialises it; a refused interface type shows
// "Error: set_interface_type", failed initialisations are listed in one message.
DriverStart InitializeDrivers(int32_t programmer_type);
// Closes every driver (Ferrin, Brisko, Veltra6, Veltra4, Veltra8, LumeqZK3, ZKdriver); the
// last result.
int16_t CloseDrivers();

}  // namespace beamtrim
