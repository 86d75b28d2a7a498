// A deterministic response model for the stand-ins. Steps map to values as follows:
//   matrix gain  step g -> 20 + g dB overall gain (g clamped to 0..40)
//   equaliser    step e -> -e dB in its band (e clamped to 0..31)
//   ratio        step r -> compression ratio 1 + r / 4 (r clamped to 0..15)
//   threshold    step t -> knee at 40 + 2 t dB SPL input (t clamped to 0..31)
//   MPO          step m -> output ceiling 90 + 1.5 m dB SPL (m clamped to 0..31)
// Bands and channels split the 65-point grid into equal runs of points. Above its knee the
// output of a channel rises by 1/ratio dB per dB, so curves at rising input levels draw
// closer together: the input/output graph bends at the knee.
#include <algorithm>
#include <cmath>

#include "standin/driver.h"

namespace standin {
namespace {

int clamp_step(int v, int hi) { return std::clamp(v, 0, hi); }

// Index of the run (of `count` equal runs over the grid) that point i falls in.
int run_of(int i, int count) { return std::min(count - 1, i * count / kPoints); }

}  // namespace

void model_response(const ModelSpec& m, int programs, const int16_t* params, int program,
                    const float* mic, const float* rec, int16_t level, float* out) {
  program = std::clamp(program, 0, programs - 1);
  auto value = [&](int p) { return static_cast<int>(params[p * programs + program]); };
  const double input = level;
  const double overall = m.matrix_gain >= 0 ? 20.0 + clamp_step(value(m.matrix_gain), 40) : 20.0;
  for (int i = 0; i < kPoints; ++i) {
    // An aid's usual shape: a broad rise towards the middle of the band, falling at the top.
    const double shape = 10.0 * std::sin(3.14159265358979 * i / (kPoints - 1)) - 4.0;
    double gain = overall + shape;
    if (!m.eq.empty()) gain -= clamp_step(value(m.eq[run_of(i, static_cast<int>(m.eq.size()))]), 31);
    double output = input + gain + mic[i] + rec[i];
    if (!m.ratio.empty() && m.threshold.size() == m.ratio.size()) {
      const int c = run_of(i, static_cast<int>(m.ratio.size()));
      const double ratio = 1.0 + clamp_step(value(m.ratio[c]), 15) / 4.0;
      const double knee = 40.0 + 2.0 * clamp_step(value(m.threshold[c]), 31);
      if (input > knee) output -= (input - knee) * (1.0 - 1.0 / ratio);
    }
    if (!m.mpo.empty()) {
      const int c = run_of(i, static_cast<int>(m.mpo.size()));
      const double ceiling = 90.0 + 1.5 * clamp_step(value(m.mpo[c]), 31);
      output = std::min(output, ceiling);
    }
    out[i] = static_cast<float>(output);
  }
}

}  // namespace standin
