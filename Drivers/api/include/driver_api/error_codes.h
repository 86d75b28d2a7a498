// Result codes of every platform driver call (signed 16-bit, 0 = success).
#pragma once
#include <stdint.h>

// Every driver call answers this signed 16-bit result. The Veltra8 clamp checks answer 3,
// zkBadArgument, for a value out of range.
typedef int16_t zkResult;

// The numbering has gaps (22..47, 51..88, 92..99 and 104..999), so a code cannot be derived from
// its position in the list; compare against the named values.
enum errorCode {
  zkOK = 0,
  zkNoProgrammer = 1,
  zkNoInstrument = 2,
  zkBadArgument = 3,
  zkNotInitialized = 4,
  zkNotRead = 5,
  zkChecksumError = 6,
  zkInvalidVersion = 7,
  zkProgrammerError = 8,
  zkCMFError = 9,
  zkWrongInstrument = 10,
  zkBootError = 11,
  zkNoNLDriver = 12,
  zkNLInUse = 13,
  zkNLNo_Programmer = 14,
  zkNL_Write_Error = 15,
  zkNL_Read_Error = 16,
  zkNL_Alive_Failed = 17,
  zkNL_LLCOM_Failed = 18,
  zkLoadExtension = 19,
  zkCallExtension = 20,
  zkBufferOverrun = 21,
  zkWrongVCMode = 48,
  zkWrongPasscode = 49,
  zkMemoryAllocationError = 50,
  zkParamsFromOtherParamsMode = 89,
  zkProgramParameterOutOfRange = 90,
  zkConfigParameterOutOfRange = 91,
  zkExpTkSetOverCompTkError = 100,
  zkHighLow_HighGainSetTooLow = 101,
  zkHighLow_HighGainSetHigherThanLowGain = 102,
  zkTrimmerMappedMoreThanOnce = 103,
  zkswIncompleteMethod = 1000
};
