// The four-channel, twelve-band response model of the first-generation amplifiers
// (Kelvade450, Veltra4 and the Quorl line, and the later platforms built on it): tables,
// default transducer curves and the computation of the output level at the 65 grid points.
// A driver turns its records into ModelInputs; what differs between platforms is a Profile
// (front end, low-frequency shaping, first-band offset, channel constants) or an input
// (saturation, directional term, volume-control and trimmer rules, per-band offsets).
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
int16_t mpo_db_3(int index);   // 0 .. -18 dB in 3-dB steps, index 0..6
int16_t band_db(int code);     // -30 + 2 * code, code 0..15
// Analog volume-control step per position, dB: -1.5625 .. -0.625 for range 0..3, else -0.3125.
float analog_vc_step(int range);
// The same for the narrower controls: -1.25 .. -0.5 for range 0..3, else -0.25.
float narrow_vc_step(int range);
// Stepped volume control: -3 dB per position for range 0 and 1, else -2.
float stepped_vc_step(int range);
// The digital and rocker controls of the later firmware: -4 dB per position for range 0 and 1,
// -3 for range 2, else -2.
float digital_vc_step(int range);
// Feedback-notch attenuation in dB of band (0..15) for notch row 0..6: row n takes 10 dB out
// of band 10 - n.
float notch_db(int row, int band);
// Grid frequency of point i (198.425 Hz times 2^(1/12) per point, single precision).
float grid_frequency(int i);

// One term of the low-frequency shaping of points 0..32: band (-1: none) and offset in dB.
struct ShapeTerm {
  int8_t band;
  float offset;
};
struct ModelInputs;
// The front end: the signal after microphone, preamplifier and input filter at each grid
// point (h[65], linear), for input level `level` dB SPL.
using FrontEnd = void (*)(const ModelInputs& in, const float* mic, int16_t level, float* h);
// Microphone (with the directional term when set), preamplifier and the second-order low cut
// at in.low_cut_hz.
void low_cut_front_end(const ModelInputs& in, const float* mic, int16_t level, float* h);
// Microphone (with the directional term, its spacing and delay summed in single precision)
// and preamplifier, no input filter.
void plain_front_end(const ModelInputs& in, const float* mic, int16_t level, float* h);

struct Profile {
  const ShapeTerm (*low_freq)[2];  // 33 points, two terms each
  FrontEnd front_end = low_cut_front_end;
  float first_band_db = -12.0f;  // added to band 1
  // Channel level: (level_offset - knee) + 20 log10(S / reference), S the sum of the channel's
  // weighted points, each divided by the channel's divisor.
  float level_offset = 45.0f;
  float channel_reference = 17952.0f;
  float channel_divisor[kChannels] = {1, 1, 1, 1};
};
// The Kelvade450 shaping (also QuorlNR and QuorlDP8).
extern const Profile kKelvade450Profile;
// Kelvade: the Kelvade450 shaping, band 1 at -6 dB.
extern const Profile kKelvadeProfile;
// Quorl: band 3 rises more steeply (XD -20, -12, -10, -6, -3, -1.5), band 1 at -6 dB.
extern const Profile kQuorlProfile;
// Brisko: the Kelvade450 shaping without an input filter; channel levels (32 - knee) +
// 20 log10(S / 504.75174) with the sums divided by the channels' point counts 24, 15, 13, 13.
extern const Profile kBriskoProfile;
// Brisko's output limit at MPO offset 0: 2.5 V peak-to-peak into its receiver, as microvolts.
constexpr float kBriskoSaturation = 1767766.0f;

struct ModelInputs {
  float low_cut_hz = 200;
  int16_t high_cut = 0;        // clamped to 0..6
  float preamp_db = 0;
  int16_t knee_db = 45;
  float knee_offset[kChannels] = {};  // added to knee_db per channel
  float ratio[kChannels] = {1, 1, 1, 1};
  float matrix_db = 0;
  float vc_db = 0;
  int16_t trim_db = 0;
  int16_t band_db[kBands] = {};
  int16_t notch = 0;           // notch row, clamped to 0..6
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
