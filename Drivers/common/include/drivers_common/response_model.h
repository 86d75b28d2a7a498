// The four-channel, twelve-band response model of the first-generation amplifiers
// (Kelvade450, Veltra4 and the Quorl line): tables, default transducer curves and the
// computation of the output level at the 65 grid points. A driver turns its records into
// ModelInputs; what differs between platforms (low-frequency shaping, saturation source,
// directional microphone term, volume-control and trimmer rules) is data or an input.
#pragma once
#include <cstdint>

namespace dcommon::model {

constexpr int kPoints = 65;
constexpr int kBands = 12;
constexpr int kChannels = 4;
// Receiver saturation: 2.5 V peak-to-peak as microvolts rms.
constexpr float kSaturation = 883883.0f;

// Grid points of the eleven AutoFit target elements.
extern const int kTargetPoints[11];
// Default microphone and receiver curves (dB per grid point).
extern const float kDefaultMicCurve[kPoints];
extern const float kDefaultRecCurve[kPoints];
// Channel weight of a grid point: 1 inside the channel's points (A 0-23, B 24-38, C 39-51,
// D 52-64), 0.000001 elsewhere.
float channel_weight(int channel, int point);
// Attenuation in dB by high-cut index (rows 0..6) and band (columns 0..15).
extern const float kHighCutTable[7][16];

// Table look-ups; every index is clamped into its table.
float low_cut_hz(int index);   // 200 .. 3000 Hz, index 0..6
float preamp_db(int index);    // 0, 12 .. 30 dB, index 0..7
float ratio_of(int index);     // 1.0 .. 4.0, index 0..6
int16_t mpo_db(int index);     // 0 .. -24 dB, index 0..6
int16_t band_db(int code);     // -30 + 2 * code, code 0..15
// Analog volume-control step per position, dB: -1.5625 .. -0.625 for range 0..3, else -0.3125.
float analog_vc_step(int range);
// Grid frequency of point i (198.425 Hz times 2^(1/12) per point, single precision).
float grid_frequency(int i);

// One term of the low-frequency shaping of points 0..32: band (-1: none) and offset in dB.
struct ShapeTerm {
  int8_t band;
  float offset;
};
struct Profile {
  const ShapeTerm (*low_freq)[2];  // 33 points, two terms each
};
// The Kelvade450 shaping.
extern const Profile kKelvade450Profile;

struct ModelInputs {
  float low_cut_hz = 200;
  int16_t high_cut = 0;        // clamped to 0..6
  float preamp_db = 0;
  int16_t knee_db = 45;
  float ratio[kChannels] = {1, 1, 1, 1};
  float matrix_db = 0;
  float vc_db = 0;
  int16_t trim_db = 0;
  int16_t band_db[kBands] = {};
  int16_t mpo_db = 0;
  float saturation = kSaturation;
  // Directional microphone pair: the microphone curve is raised by
  // 20 log10(6.283 f (spacing / 342 + delay)).
  bool directional = false;
  float dir_spacing_m = 0;
  float dir_delay_s = 0;
};

// Output level in dB SPL at each grid point for input level `level` dB SPL.
void compute_response(const ModelInputs& in, const Profile& profile, const float* mic,
                      const float* rec, int16_t level, float* out);

}  // namespace dcommon::model
