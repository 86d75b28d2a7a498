// Texts of driver result codes.
#pragma once

#include <cstdint>
#include <string>

namespace tubecast::General {

// The long user text of a driver result code ("Unknown Error Code #<n>" for codes without one).
std::string DriverErrorText(int code);

}  // namespace tubecast::General
