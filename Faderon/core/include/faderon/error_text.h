// User text for a driver result code (errorCode of driver_api/error_codes.h).
#pragma once

#include <cstdint>
#include <string>

namespace faderon {

// The sentence for code, or "Unknown Error Code #" followed by the code in decimal.
std::string ErrorText(int16_t code);

}  // namespace faderon
