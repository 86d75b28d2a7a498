// Range checks and corrections of the configuration and of both parameter views.
#pragma once
#include <cstdint>

#include "state.h"

namespace veltra6 {

int32_t exptk_level(int exptk);
int32_t level_to_exptk(int level);
int32_t max_vc_position(const Veltra6_Config &config);

// Each clears the error list first; results are the code of the last correction or 0.
int16_t validate_config(Veltra6_Config &config, ParamErrorList &errors);
int16_t validate_classic(Veltra6_ParamsClassic &params, ParamErrorList &errors, bool &exptk_corrected);
int16_t validate_highlow(Veltra6_ParamsHighLowGain &params, int high_reference,
                         ParamErrorList &errors, bool &exptk_corrected);

}  // namespace veltra6
