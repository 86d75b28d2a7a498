/*
 * Turns numeric codes into text by linear search over small code and text tables. error_text looks
 * in the common error table first and then in an optional family table. command_name searches a
 * given table and falls back to the caller's string. The command codes are not contiguous, so the
 * tables cannot be indexed by code.
 */
#include "drivers_common/texts.h"

namespace dcommon {

namespace {
// Messages for the result codes shared by the drivers, such as 3 for invalid data.
const CodeText kErrorTexts[] = {
    {0, "zkOK"},
    {1, "no programmer interface found"},
    {2, "no hearing instrument found"},
    {3, "function was passed invalid data"},
    {4, "attempt to operate on aid prior to initialization of programming device"},
    {5, "attempt to operate on aid data prior to reading aid data"},
    {6, "Data Checksum Error"},
    {7, "Version parameter passed to get/set_params or get/set_config or get/set_mda is invalid"},
    {8, "generic Comm error with programmer"},
    {9, "Checksum Match Flag error (i.e. error during previous load)"},
    {10, "Instrument connected is not the one specified in Set_Platform_ID"},
    {11, "Recoverable boot error"},
    {12, "Noahlink drivers have not been installed"},
    {13, "Noahlink in use by another software package"},
    {14, "Orbisk command alive failed (no remote prgrammer found)"},
    {15, "Orbisk Write error"},
    {16, "Orbisk read error"},
    {17, "Orbisk Alive command failed"},
    {18, "General LLCOM Failure"},
    {19, "unable to load extension module"},
    {20, "unable to call extension function"},
    {21, "read buffer overrun"},
};
}  // namespace

// Command numbers 16–30 have no entry and resolve to the unknown text.
const CodeText kVeltra6CommandNames[18] = {
    {0, "cmdREADParams"},     {1, "cmdREADConfig"},       {2, "cmdREADMDA"},
    {3, "cmdLOADParams"},     {4, "cmdDetect"},           {5, "cmdLOADConfig"},
    {6, "cmdLOADMDA"},        {7, "cmdLOCKParams"},       {8, "cmdLOCKConfig"},
    {9, "cmdLOCKMDA"},        {10, "cmdAUDIO_ON"},        {11, "cmdSetVCActivePosition"},
    {12, "cmdTestTone"},      {13, "cmdGetEEPROMData"},   {14, "cmdSetValidationMode"},
    {15, "cmdPlayValidationTone"}, {31, "cmdMute"},       {32, "cmdConnected"},
};

const CodeText kVeltra8CommandNames[13] = {
    {0, "cmdREAD"},          {1, "cmdLOAD"},           {2, "cmdLOCK"},
    {3, "cmdAUDIO_ON"},      {4, "cmdDETECT"},         {5, "cmdGetDataLog"},
    {8, "cmdConnected"},     {9, "cmdTestPrompt"},     {10, "cmdGetEEPROMData"},
    {11, "cmdResetDataLog"}, {12, "cmdSetValidationMode"}, {13, "cmdDoValTone"},
    {15, "cmdMute"},
};

// An extra table meant to be passed to error_text for code 50.
const CodeText kVeltra8ErrorTexts[1] = {{50, "memory allocation error"}};

// A code found in both tables resolves to the common text, because the common table is searched
// first.
const char* error_text(int32_t code, std::span<const CodeText> extra) {
  for (const CodeText& t : kErrorTexts)
    if (t.code == code) return t.text;
  for (const CodeText& t : extra)
    if (t.code == code) return t.text;
  return "unknown error number";
}

const char* command_name(int32_t code, std::span<const CodeText> table, const char* unknown) {
  for (const CodeText& t : table)
    if (t.code == code) return t.text;
  // Returns the caller's pointer as given, which may be null.
  return unknown;
}

}  // namespace dcommon
