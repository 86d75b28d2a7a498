// Limits of the parameter and configuration records. A value's range is 0 to the smaller
// of its limit and what its memory-image field can hold, so that packing never spills
// into a neighbouring field.
#include "v8.h"

#include <algorithm>

namespace v8 {
namespace {

struct ConfigLimit {
  int word;   // 16-bit word index
  int limit;
};

// Fields from AutoSave_Enable to VC_Prompt_Mode, then MANF_ID. number_of_programs and
// PGM_Startup have 2-bit image fields, VC_Digital_Startup a 5-bit one.
constexpr ConfigLimit kConfigLimits[] = {
    {0, 1},  {1, 1},  {2, 1},  {3, 7},  {4, 3},   {5, 3},  {6, 3},  {7, 1},  {8, 7},
    {9, 31}, {10, 3}, {11, 3}, {12, 2}, {13, 2},  {14, 2}, {15, 3}, {16, 6}, {17, 1},
    {18, 4}, {19, 5}, {20, 31}, {21, 5}, {22, 3}, {23, 31}, {24, 4}, {27, 255}};

constexpr int32_t kManfReserveLimit = 65535;
// A manufacturer word is 16 bits, given unsigned or sign-widened (FFFF as 65535 or -1).
constexpr int32_t kManfReserveLowest = -32768;

template <typename T>
bool out_of_range(T v, int32_t limit) {
  return v < 0 || static_cast<int64_t>(v) > limit;
}
template <typename T>
T clamped(T v, int32_t limit) {
  if (v < 0) return 0;
  if (static_cast<int64_t>(v) > limit) return static_cast<T>(limit);
  return v;
}

// Notes a refused value and answers 3.
int16_t refuse(driver_api::RefusedValue* refused, const void* record, const void* value,
               int32_t v, int32_t low, int32_t high) {
  if (refused != nullptr) {
    const auto offset = static_cast<const unsigned char*>(value) - static_cast<const unsigned char*>(record);
    *refused = driver_api::RefusedValue{1, static_cast<uint16_t>(offset), v, low, high};
  }
  return zkBadArgument;
}

}  // namespace

int param_limit(int k) {
  if (k == P_input_mux) return 15;
  if (k <= P_preamp_gain1) return 7;
  if (k < P_C1_TK) return 15;
  if (k < P_C1_MPO) return 7;
  if (k < P_BEQ1_gain) return 15;
  if (k < P_matrix_gain) return 20;
  if (k == P_matrix_gain) return 47;
  if (k == P_Noise_Reduction) return 4;
  if (k == P_FBC_Enable) return 1;
  return 8;  // TimeConstants
}

int16_t clamp_params(Veltra8_Params& r, uint8_t mode, driver_api::RefusedValue* refused) {
  if (refused != nullptr) *refused = driver_api::RefusedValue{};
  for (int p = 0; p < kPrograms; ++p)
    for (int k = 0; k < kParamCount; ++k) {
      int16_t& v = param(r, k, p);
      if (!out_of_range(v, param_limit(k))) continue;
      if (mode == 0) return refuse(refused, &r, &v, v, 0, param_limit(k));
      v = clamped(v, param_limit(k));
    }
  return zkOK;
}

int16_t clamp_config(Veltra8_Config& r, uint8_t mode, driver_api::RefusedValue* refused) {
  if (refused != nullptr) *refused = driver_api::RefusedValue{};
  if (mode == 0) {
    for (const auto& l : kConfigLimits) {
      int16_t& v = config_word(r, l.word);
      if (out_of_range(v, l.limit)) return refuse(refused, &r, &v, v, 0, l.limit);
    }
    for (int n = 1; n <= 10; ++n) {
      int32_t& v = manf_reserve(r, n);
      if (v < kManfReserveLowest || v > kManfReserveLimit)
        return refuse(refused, &r, &v, v, kManfReserveLowest, kManfReserveLimit);
    }
    return zkOK;
  }
  for (const auto& l : kConfigLimits) config_word(r, l.word) = clamped(config_word(r, l.word), l.limit);
  for (int n = 1; n <= 10; ++n)
    manf_reserve(r, n) = std::clamp(manf_reserve(r, n), kManfReserveLowest, kManfReserveLimit);
  return zkOK;
}

}  // namespace v8
