/*
 * Turns the last accepted audiogram into 50 and 80 dB gain targets, a maximum output and a fixed
 * reserve gain of 10. Set_Aud_Data checks a record and copies it into one process-wide state. It
 * fills the unmeasured points right away, so Calculate_Target reads only the filled thresholds H
 * and speechUCL. Until a record is accepted the state is all zero, which Calculate_Target treats
 * as eleven 0 dB HL thresholds.
 */
#include "KVO_TargetCalc.h"

#include <cstring>

namespace {

constexpr int kPoints = 11;

// 80 dB target tables, one entry per 5 dB of threshold (0..120 dB HL).
constexpr float kS[25] = {0,    0,    0,    0,    0,    4.2f, 9.4f, 12.6f, 16.8f,
                          21,   24.2f, 29.4f, 33.6f, 37.4f, 40.2f, 44,  46.4f, 49.8f,
                          52.6f, 56,   58.8f, 62.2f, 65,   68,    70};
constexpr float kM[25] = {0,  0,  0,  0,  0,  3,  6,  9,  12, 15, 18, 21, 24,
                          29, 33, 38, 41, 45, 49, 53, 57, 61, 65, 69, 74};
constexpr float kL[25] = {0,    0,     0,     0,     0,     1.5f,  3,     4.5f,  6,
                          8.1f, 10.5f, 12.6f, 15.6f, 19.4f, 22.5f, 26.6f, 29,    33,
                          36.6f, 40.4f, 44.4f, 48.1f, 49.5f, 55.1f, 58};

// Per-point constants of the 50 dB target.
constexpr int kC[kPoints] = {-5, -1, 9, 12, 16, 15, 14, 15, 13, -2, -17};

// Shared by both exports: the last accepted audiogram and its filled thresholds, which are always
// replaced together.
struct State {
  KVO_Audiogram audiogram;
  int16_t H[kPoints];
};
State g_state{};  // zero until the first accepted audiogram

// Points at -9 or above count as measured. Gaps between measured points are walked with an integer
// step, and points outside the measured span take the nearest measured value.
void fill_thresholds(const KVO_Audiogram& aud, int16_t H[kPoints]) {
  int measured[kPoints];
  int n = 0;
  for (int i = 0; i < kPoints; ++i)
    if (aud.element[i] >= -9) measured[n++] = i;

  if (n == 0) {
    for (int i = 0; i < kPoints; ++i) H[i] = 0;
    return;
  }
  if (n == 1) {
    for (int i = 0; i < kPoints; ++i) H[i] = aud.element[measured[0]];
    return;
  }
  if (n == kPoints) {
    for (int i = 0; i < kPoints; ++i) H[i] = aud.element[i];
    return;
  }
  for (int i = 0; i <= measured[0]; ++i) H[i] = aud.element[measured[0]];
  for (int q = 0; q + 1 < n; ++q) {
    const int a = measured[q];
    const int b = measured[q + 1];
    if (b == a + 1) {
      H[b] = aud.element[b];
      continue;
    }
    // Integer step, truncated toward zero; the walk starts from the value already reached.
    const int step = (aud.element[b] - aud.element[a]) / (b - a);
    // With 10 at point 0 and 25 at point 2 the step is 7, giving 17 then 24, so a walked gap can
    // end short of the measured value.
    for (int i = a + 1; i <= b; ++i) H[i] = static_cast<int16_t>(H[i - 1] + step);
  }
  for (int i = measured[n - 1]; i < kPoints; ++i) H[i] = aud.element[measured[n - 1]];
}

int table_index(int16_t threshold) {
  int j = threshold / 5;  // truncated toward zero
  if (j < 0) j = 0;       // -9..-5 dB HL would otherwise index before the tables
  if (j > 24) j = 24;
  return j;
}

}  // namespace

// Every field is checked before anything is stored, so a rejected record leaves the previous
// audiogram and thresholds in place.
int16_t Set_Aud_Data(const KVO_Audiogram* Aud) {
  if (Aud == nullptr) return tarBadArgument;
  for (int i = 0; i < kPoints; ++i)
    if (Aud->element[i] < -20 || Aud->element[i] > 120) return tarBadArgument;
  if (Aud->speechUCL < 0 || Aud->speechUCL > 130) return tarBadArgument;

  g_state.audiogram = *Aud;
  fill_thresholds(g_state.audiogram, g_state.H);
  return tarOK;
}

int16_t Calculate_Target(KVO_Target* Target) {
  if (Target == nullptr) return tarBadArgument;
  const int16_t* H = g_state.H;
  KVO_Target out{};
  const int X = H[2] + H[4] + H[6];
  for (int i = 0; i < kPoints; ++i) {
    // With every threshold at 40, X is 120, so point 0 gets 6 + 12.4 - 20 = -1.6.
    const double t50 = 0.05 * X + 0.31 * H[i] + (kC[i] - 15);
    out.tar50[i] = static_cast<float>(t50);

    const int j = table_index(H[i]);
    const float S = kS[j], M = kM[j], L = kL[j];
    // At 40 dB HL (index 8) a and b are 1/0.68 and 1/0.6, so CR is about 1.569 and tar80 sits
    // 5.4375 below tar50. Equal table entries give CR 1, which makes tar80 equal to tar50.
    const float a = 1.0f / (1.0f - (S - M) / 15.0f);
    const float b = 1.0f / (1.0f - (M - L) / 15.0f);
    const float CR = (a + b) / 2.0f;
    out.tar80[i] = out.tar50[i] - 15.0f * (1.0f - 1.0f / CR);
  }
  const int16_t ucl = g_state.audiogram.speechUCL;
  // Below 50 the UCL is ignored and the halved, truncated filled threshold at point 4 is used: 40
  // gives 155/2 = 77, and adding 15 gives 92.
  out.MPO = static_cast<int16_t>(ucl >= 50 ? ucl + 15 : (H[4] + 115) / 2 + 15);
  out.ResGain = 10;
  std::memcpy(Target, &out, sizeof out);
  return tarOK;
}

int16_t Set_Reserve_Gain(int16_t reserve) {
  (void)reserve;  // the reserve gain of the targets is fixed
  return tarOK;
}
