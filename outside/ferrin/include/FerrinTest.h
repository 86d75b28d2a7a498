// Test-only entries of the Ferrin stand-in, beside its driver entries: what its emulated aids
// were asked to do, and the usage log they hold. Tests that load the library with dlopen bind
// them by name. Sides are 0 (left) and 1 (right); a bad side, index or pointer answers 3.
#pragma once

#include <stdint.h>

#include "driver_api/export.h"

// Tones the side's emulated aid played, oldest first.
DRIVER_EXPORT int32_t Ferrin_Test_ToneCount(int16_t side);
DRIVER_EXPORT int16_t Ferrin_Test_Tone(int16_t side, int32_t index, int16_t* frequency, int16_t* level,
                                       int16_t* duration);
// The validation mode of the side's emulated aid (0 off, 1 on).
DRIVER_EXPORT int16_t Ferrin_Test_ValidationMode(int16_t side);
// Sets the usage log (504 words: DateCode, Clock, EventNum, EventPtr, 500 events) of the
// side's emulated aid, now and for an aid made there later.
DRIVER_EXPORT int16_t Ferrin_Test_SetDataLog(int16_t side, const int32_t* words);
// The volume-control position in the working memory of the side's emulated aid, as the wearer
// turns it (the aid keeps it through a load); 3 also when no aid answered on the side yet.
DRIVER_EXPORT int16_t Ferrin_Test_SetVolumePosition(int16_t side, int16_t position);
