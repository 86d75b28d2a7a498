/*
 * Turns a driver result code into the text shown to the user. KnownText holds a fixed sentence for
 * each listed code from the driver's error-code header, and ErrorText falls back to a numbered
 * text for every other code.
 */
#include "faderon/error_text.h"

#include <driver_api/error_codes.h>

namespace faderon {
namespace {

// Returns a string literal, valid for the whole run, or nullptr for an unlisted code so the caller
// can choose its fallback. Case labels must be distinct constants, so two codes of equal value
// would not compile.
const char* KnownText(int16_t code) {
  switch (code) {
    // The success code has a text too, so any result can be passed in without checking it first.
    case zkOK: return "OK.";
    case zkNoProgrammer:
      return "Programming interface not detected - check that Hipro/Microcard is connected";
    case zkNoInstrument: return "No hearing Instrument found.";
    case zkBadArgument: return "Programming Error, Invalid Argument Passed.";
    case zkNotInitialized:
      return "Attempt to operate on aid prior to initialization of programming device.";
    case zkNotRead:
      // Adjacent literals join into one sentence at compile time, so each split keeps its space at
      // the end of the first part.
      return "Attempt to operate on aid data prior to reading aid data. Check Cable connection "
             "and retry.";
    case zkChecksumError:
      return "Checksum error (Communication error) - try turning the HA off, then back on.";
    case zkInvalidVersion:
      return "Version parameter passed to one of the amp functions is invalid.";
    case zkProgrammerError:
      return "Communication Error. Can't connect to programmer. Please make sure the serial "
             "port cable is properly connected and that the Com Port settings are correct.";
    case zkCMFError:
      return "Checksum Match Flag error (i.e. error during previous load). Click on the Load "
             "icon to load the current parameter settings to the HI.";
    case zkWrongInstrument:
      return "Instrument connected is not the one originally connected.";
    case zkBootError: return "Recoverable Boot Error. Contact HI Manufacturer.";
    case zkNoNLDriver: return "Noahlink drivers have not been installed.";
    case zkNLInUse: return "Noahlink in use by another software package.";
    case zkNLNo_Programmer:
      return "Orbisk command alive failed (no remote prgrammer found).";
    case zkNL_Write_Error: return "Orbisk Write error.";
    case zkNL_Read_Error: return "Orbisk read error.";
    case zkNL_Alive_Failed: return "Orbisk Alive command failed.";
    case zkNL_LLCOM_Failed: return "General LLCOM Failure.";
    case zkLoadExtension: return "Unable to load extension module.";
    case zkCallExtension: return "Unable to call extension function.";
    case zkBufferOverrun: return "Read buffer overrun.";
    case zkWrongVCMode:
      return "Function or arguments used are invalid for the current VC mode.";
    case zkWrongPasscode: return "Wrong passcode.";
    case zkMemoryAllocationError:
      return "Aailed attempt to aquisition memory for the requested process.";
    case zkParamsFromOtherParamsMode:
      return "Parameters in device set from other params mode (High-Low or Classic). Using the "
             "current params mode will alter those settings.";
    case zkProgramParameterOutOfRange:
      return "Attempt to set at least one program parameter out of range. Automatically "
             "corrected.";
    case zkConfigParameterOutOfRange:
      return "Attempt  to set at least one config parameter out of range. Automatically "
             "corrected.";
    case zkExpTkSetOverCompTkError:
      return "Invalid attempt to set expansion threshold higher than compression threshold. "
             "Automatically corrected.";
    case zkHighLow_HighGainSetTooLow:
      return "Attempt to set high gain too low. Automatically corrected.";
    case zkHighLow_HighGainSetHigherThanLowGain:
      return "Attempt to set high gain higher than low gain. Automatically corrected.";
    case zkTrimmerMappedMoreThanOnce:
      return "At least one Map param attempted to be mapped to more than one parameter and "
             "they remain unchanged.";
    default: return nullptr;
  }
}

}  // namespace

std::string ErrorText(int16_t code) {
  if (const char* text = KnownText(code)) return text;
  // The code widens to int for std::to_string, so an unlisted -7 gives "Unknown Error Code #-7"
  // with its sign kept.
  return "Unknown Error Code #" + std::to_string(code);
}

}  // namespace faderon
