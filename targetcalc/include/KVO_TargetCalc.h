/* KVO_TargetCalc: fitting targets (gains for 50 and 80 dB input, MPO, reserve gain)
 * computed from an audiogram. The target record has the layout the platform drivers'
 * AutoFit takes, so it can be handed to a driver unchanged. */
#ifndef KVO_TARGETCALC_H
#define KVO_TARGETCALC_H

#include <stddef.h>
#include <stdint.h>

#include "driver_api/export.h"

/* Audiogram: thresholds in dB HL at eleven points (-20..-10 marks "not measured"),
 * and the speech uncomfortable loudness level in dB (0..130). */
typedef struct KVO_Audiogram {
  int16_t element[11];
  int16_t speechUCL;
} KVO_Audiogram;

/* Targets: gain in dB for 50 and 80 dB input at each point, maximum output, reserve gain. */
typedef struct KVO_Target {
  float tar50[11];
  float tar80[11];
  int16_t MPO;
  int16_t ResGain;
} KVO_Target;

#ifdef __cplusplus
static_assert(sizeof(KVO_Audiogram) == 24, "KVO_Audiogram layout");
static_assert(offsetof(KVO_Audiogram, speechUCL) == 22, "KVO_Audiogram layout");
static_assert(sizeof(KVO_Target) == 92, "KVO_Target layout");
static_assert(offsetof(KVO_Target, tar80) == 44, "KVO_Target layout");
static_assert(offsetof(KVO_Target, MPO) == 88, "KVO_Target layout");
static_assert(offsetof(KVO_Target, ResGain) == 90, "KVO_Target layout");
#else
_Static_assert(sizeof(KVO_Audiogram) == 24, "KVO_Audiogram layout");
_Static_assert(sizeof(KVO_Target) == 92, "KVO_Target layout");
#endif

/* Result codes. */
enum KVO_errorCode { tarOK = 0, tarBadArgument = 1 };

/* Sets the Audiogram Data: checks, keeps and fills the audiogram (tarBadArgument keeps the previous one). */
DRIVER_EXPORT int16_t Set_Aud_Data(const KVO_Audiogram* Aud);
/* Calculates and Returns the Target Data for the audiogram last set. */
DRIVER_EXPORT int16_t Calculate_Target(KVO_Target* Target);
/* Accepts a reserve gain and keeps nothing: the reserve gain of the targets stays 10 dB. */
DRIVER_EXPORT int16_t Set_Reserve_Gain(int16_t reserve);

#endif
