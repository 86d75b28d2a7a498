/*
 * Checks ErrorText against every driver status code that has its own message, and against codes
 * that have none. The first table pins each message character for character, doubled blanks
 * included, so any change to user-visible text must be made here too. The second table pins the
 * fallback form, "Unknown Error Code #" followed by the code as a signed decimal number.
 */
#include "faderon/error_text.h"

#include <driver_api/error_codes.h>
#include <gtest/gtest.h>

namespace faderon {
namespace {

// Each zk constant from the driver's error header must map to exactly this text; the table is
// keyed by the constants rather than their numbers, so renumbering in the header does not break
// it.
TEST(ErrorText, EveryListedCode) {
  const struct { int16_t code; const char* text; } cases[] = {
      {zkOK, "OK."},
      {zkNoProgrammer,
       "Programming interface not detected - check that Hipro/Microcard is connected"},
      {zkNoInstrument, "No hearing Instrument found."},
      {zkBadArgument, "Programming Error, Invalid Argument Passed."},
      {zkNotInitialized,
       "Attempt to operate on aid prior to initialization of programming device."},
      {zkNotRead,
       "Attempt to operate on aid data prior to reading aid data. Check Cable connection and "
       "retry."},
      {zkChecksumError,
       "Checksum error (Communication error) - try turning the HA off, then back on."},
      {zkInvalidVersion, "Version parameter passed to one of the amp functions is invalid."},
      {zkProgrammerError,
       "Communication Error. Can't connect to programmer. Please make sure the serial port "
       "cable is properly connected and that the Com Port settings are correct."},
      {zkCMFError,
       "Checksum Match Flag error (i.e. error during previous load). Click on the Load icon to "
       "load the current parameter settings to the HI."},
      {zkWrongInstrument, "Instrument connected is not the one originally connected."},
      {zkBootError, "Recoverable Boot Error. Contact HI Manufacturer."},
      {zkNoNLDriver, "Noahlink drivers have not been installed."},
      {zkNLInUse, "Noahlink in use by another software package."},
      {zkNLNo_Programmer, "Orbisk command alive failed (no remote prgrammer found)."},
      {zkNL_Write_Error, "Orbisk Write error."},
      {zkNL_Read_Error, "Orbisk read error."},
      {zkNL_Alive_Failed, "Orbisk Alive command failed."},
      {zkNL_LLCOM_Failed, "General LLCOM Failure."},
      {zkLoadExtension, "Unable to load extension module."},
      {zkCallExtension, "Unable to call extension function."},
      {zkBufferOverrun, "Read buffer overrun."},
      {zkWrongVCMode, "Function or arguments used are invalid for the current VC mode."},
      {zkWrongPasscode, "Wrong passcode."},
      {zkMemoryAllocationError,
       "Aailed attempt to aquisition memory for the requested process."},
      {zkParamsFromOtherParamsMode,
       "Parameters in device set from other params mode (High-Low or Classic). Using the "
       "current params mode will alter those settings."},
      {zkProgramParameterOutOfRange,
       "Attempt to set at least one program parameter out of range. Automatically corrected."},
      {zkConfigParameterOutOfRange,
       "Attempt  to set at least one config parameter out of range. Automatically corrected."},
      {zkExpTkSetOverCompTkError,
       "Invalid attempt to set expansion threshold higher than compression threshold. "
       "Automatically corrected."},
      {zkHighLow_HighGainSetTooLow, "Attempt to set high gain too low. Automatically corrected."},
      {zkHighLow_HighGainSetHigherThanLowGain,
       "Attempt to set high gain higher than low gain. Automatically corrected."},
      {zkTrimmerMappedMoreThanOnce,
       "At least one Map param attempted to be mapped to more than one parameter and they "
       "remain unchanged."},
  };
  // The numeric code is streamed on failure, because the constant's name is not available at run
  // time.
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

// Any code without an entry falls back to the generic text, with the value printed unclamped and
// signed: zkswIncompleteMethod shows as 1000 and INT16_MIN shows as -32768.
TEST(ErrorText, UnlistedCodesFallBack) {
  // The sample values are ones the test expects to have no entry, plus the two int16 extremes and
  // -1, which check that the sign and the full width survive formatting.
  const struct { int16_t code; const char* text; } cases[] = {
      {22, "Unknown Error Code #22"},     {47, "Unknown Error Code #47"},
      {51, "Unknown Error Code #51"},     {88, "Unknown Error Code #88"},
      {92, "Unknown Error Code #92"},     {99, "Unknown Error Code #99"},
      {104, "Unknown Error Code #104"},   {zkswIncompleteMethod, "Unknown Error Code #1000"},
      {-1, "Unknown Error Code #-1"},     {INT16_MIN, "Unknown Error Code #-32768"},
      {INT16_MAX, "Unknown Error Code #32767"},
  };
  // These comparisons use the same form as the listed-code test, so a code that gains an entry
  // later will fail here until it is removed from this table.
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace faderon
