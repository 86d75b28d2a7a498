/*
 * Turns a numeric driver status code into the message text shown to the user, so error boxes
 * elsewhere can put a readable reason next to the number.
 */
#include "tubecast/general.h"

#include <map>

namespace tubecast::General {

// The table is built once, on the first call, as a function-local static ordered by code. Codes
// between the listed values, such as 22 to 47, have no entry and fall through to the generic text.
std::string DriverErrorText(int code) {
  // The texts as the users know them, spelling included.
  static const std::map<int, const char*> kTexts = {
      {0, "OK."},
      {1, "Programming interface not detected - check that programmer is connected"},
      {2, "No hearing Instrument found."},
      {3, "Programming Error, Invalid Argument Passed."},
      {4, "Attempt to operate on aid prior to initialization of programming device."},
      {5, "Attempt to operate on aid data prior to reading aid data. Check Cable connection and "
          "retry."},
      {6, "Checksum error (Communication error) - try turning the HA off, then back on."},
      {7, "Version parameter passed to one of the amp functions is invalid."},
      {8, "Communication Error. Can't connect to programmer. Please make sure the serial port "
          "cable is properly connected and that the Com Port settings are correct."},
      {9, "Checksum Match Flag error (i.e. error during previous load). Click on the Load icon to "
          "load the current parameter settings to the HI."},
      {10, "Instrument connected is not the one originally connected."},
      {11, "Recoverable Boot Error. Contact HI Manufacturer."},
      {12, "Noahlink drivers have not been installed."},
      {13, "Noahlink in use by another software package."},
      {14, "Orbisk command alive failed (no remote prgrammer found)."},
      {15, "Orbisk Write error."},
      {16, "Orbisk read error."},
      {17, "Orbisk Alive command failed."},
      {18, "General LLCOM Failure."},
      {19, "Unable to load extension module."},
      {20, "Unable to call extension function."},
      {21, "Read buffer overrun."},
      {48, "Function or arguments used are invalid for the current VC mode."},
      {49, "Wrong passcode."},
      {50, "Aailed attempt to aquisition memory for the requested process."},
      {89, "Parameters in device set from other params mode (High-Low or Classic). Using the "
           "current params mode will alter those settings."},
      {90, "Attempt to set at least one program parameter out of range. Automatically corrected."},
      {91, "Attempt  to set at least one config parameter out of range. Automatically corrected."},
      {100, "Invalid attempt to set expansion threshold higher than compression threshold. "
            "Automatically corrected."},
      {101, "Attempt to set high gain too low. Automatically corrected."},
      {102, "Attempt to set high gain higher than low gain. Automatically corrected."},
      {103, "At least one Map param attempted to be mapped to more than one parameter and they "
            "remain unchanged."},
  };
  // Lookup is by exact code. An unlisted or negative code never fails but yields a generic text:
  // code 30 gives "Unknown Error Code #30". Code 0 yields "OK.", so callers should check for
  // non-zero before reporting.
  const auto it = kTexts.find(code);
  // The stored C string is copied into the returned std::string.
  if (it != kTexts.end()) return it->second;
  return "Unknown Error Code #" + std::to_string(code);
}

}  // namespace tubecast::General
