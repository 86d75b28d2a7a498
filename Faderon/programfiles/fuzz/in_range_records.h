// A Veltra6 High/Low record that the reader takes as it stands: equaliser steps in the view's
// range, Low gains -10, High gains -20 and the lowest High gains (-36) that threshold step 8
// gives. The fuzz seeds and the limit tests start from it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "faderon_records/record_sets.h"

namespace pgmseeds {

inline void FillHighLowInRange(Veltra6_ParamsHighLowGain& h) {
  const auto fill = [](std::initializer_list<int16_t (*)[5]> arrays, int16_t value) {
    for (int16_t(*a)[5] : arrays) {
      for (int16_t& v : *a) v = value;
    }
  };
  fill({&h.BEQ1_gain, &h.BEQ2_gain, &h.BEQ3_gain, &h.BEQ4_gain, &h.BEQ5_gain, &h.BEQ6_gain,
        &h.BEQ7_gain, &h.BEQ8_gain, &h.BEQ9_gain, &h.BEQ10_gain, &h.BEQ11_gain, &h.BEQ12_gain},
       17);
  fill({&h.C1_TK, &h.C2_TK, &h.C3_TK, &h.C4_TK, &h.C5_TK, &h.C6_TK}, 8);
  fill({&h.C1_LowGain, &h.C2_LowGain, &h.C3_LowGain, &h.C4_LowGain, &h.C5_LowGain, &h.C6_LowGain},
       -10);
  fill({&h.C1_HighGain, &h.C2_HighGain, &h.C3_HighGain, &h.C4_HighGain, &h.C5_HighGain,
        &h.C6_HighGain},
       -20);
  fill({&h.C1_HighGainMin, &h.C2_HighGainMin, &h.C3_HighGainMin, &h.C4_HighGainMin,
        &h.C5_HighGainMin, &h.C6_HighGainMin},
       -36);
  fill({&h.matrix_gain}, 25);
  fill({&h.TimeConstants1, &h.TimeConstants2, &h.TimeConstants3, &h.TimeConstants4,
        &h.TimeConstants5, &h.TimeConstants6},
       7);
}

}  // namespace pgmseeds
