// A deterministic response model for the stand-ins. Steps mean what the fitting screens'
// controls say they mean:
//   matrix gain  step g -> -g dB (g clamped to 0..47) from a base gain of 60 dB
//   equaliser    step e -> 2 (e - top) dB in its band (e clamped to 0..top): the top step is 0 dB;
//                falling: step e -> 6 - 2 e dB (e clamped to 0..top): step 0 is +6 dB, 3 is 0 dB
//   ratio        step r -> compression ratio 20 / (20 - r) (r clamped to 0..15: 1.0 to 4.0)
//   threshold    step t -> knee at 40 + 5 t dB SPL input (t clamped to 0..12)
//   MPO          step 0 -> off (the output stage's own limit, 140 dB SPL); step m -> ceiling
//                130 - mpo_step (m - 1) dB SPL (m clamped to 0..31)
// The microphone and receiver curves add their difference from kMicReference and
// kRecReference. Bands and channels split the 65-point grid into equal runs of points. Above its knee the
// output of a channel rises by 1/ratio dB per dB, so curves at rising input levels draw
// closer together: the input/output graph bends at the knee.
#include <algorithm>
#include <cmath>

#include "standin/driver.h"

namespace standin {
namespace {

constexpr double kBaseGain = 60.0;
constexpr double kOutputLimit = 140.0;
constexpr double kTopCeiling = 130.0;

int clamp_step(int v, int hi) { return std::clamp(v, 0, hi); }

// Index of the run (of `count` equal runs over the grid) that point i falls in.
int run_of(int i, int count) { return std::min(count - 1, i * count / kPoints); }

}  // namespace

void model_response(const ModelSpec& m, int programs, const int16_t* params, int program,
                    const float* mic, const float* rec, int16_t level, float* out) {
  program = std::clamp(program, 0, programs - 1);
  auto value = [&](int p) { return static_cast<int>(params[p * programs + program]); };
  const double input = level;
  const double overall =
      kBaseGain - (m.matrix_gain >= 0 ? clamp_step(value(m.matrix_gain), 47) : 0);
  for (int i = 0; i < kPoints; ++i) {
    // An aid's usual shape: a broad rise towards the middle of the band, falling at the top.
    const double shape = 10.0 * std::sin(3.14159265358979 * i / (kPoints - 1)) - 4.0;
    double gain = overall + shape;
    if (!m.eq.empty()) {
      const int e = value(m.eq[run_of(i, static_cast<int>(m.eq.size()))]);
      gain += m.eq_falling ? 6.0 - 2.0 * clamp_step(e, m.eq_top) : 2.0 * (clamp_step(e, m.eq_top) - m.eq_top);
    }
    double output = input + gain + (mic[i] - kMicReference) + (rec[i] - kRecReference);
    if (!m.ratio.empty() && m.threshold.size() == m.ratio.size()) {
      const int c = run_of(i, static_cast<int>(m.ratio.size()));
      const double ratio = 20.0 / (20.0 - clamp_step(value(m.ratio[c]), 15));
      const double knee = 40.0 + 5.0 * clamp_step(value(m.threshold[c]), 12);
      if (input > knee) output -= (input - knee) * (1.0 - 1.0 / ratio);
    }
    double ceiling = kOutputLimit;
    if (!m.mpo.empty()) {
      const int step = clamp_step(value(m.mpo[run_of(i, static_cast<int>(m.mpo.size()))]), 31);
      if (step > 0) ceiling = kTopCeiling - m.mpo_step * (step - 1);
    }
    out[i] = static_cast<float>(std::min(output, ceiling));
  }
}

}  // namespace standin
