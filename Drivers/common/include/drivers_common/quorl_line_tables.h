// Building blocks of the Quorl-line traits tables: each parameter's limit, test value and
// default, given once; a driver lists them in its record order.
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>

#include "driver_api/quorl_line.h"
#include "drivers_common/quorl_line.h"

namespace dcommon::quorl {

struct ParamSpec {
  int16_t limit, test_value, default_value;
};

namespace param {
constexpr ParamSpec input_mux{5, 1, 1};
constexpr ParamSpec preamp_gain{7, 4, 4};
constexpr ParamSpec ratio{6, 0, 0};  // CRL, CRH
constexpr ParamSpec threshold{6, 1, 6};
constexpr ParamSpec low_cut{6, 0, kKeep};
constexpr ParamSpec high_cut{6, 0, kKeep};
constexpr ParamSpec noise_reduction{3, 0, 0};
constexpr ParamSpec mic_expansion{1, 0, 0};  // Kelvade: per program
constexpr ParamSpec fb_notch{6, 0, 0};       // Kelvade
constexpr ParamSpec band{15, 15, 12};        // BEQ1_gain .. BEQ12_gain
constexpr ParamSpec matrix_gain{47, 12, 15};
constexpr ParamSpec mpo_level{6, 0, 1};
constexpr ParamSpec fbc_enable{1, 0, 0};
constexpr ParamSpec cal_input{1, 0, kKeep};
constexpr ParamSpec mic_cal{31, 0, kKeep};
}  // namespace param

// The parameter table of a record whose fields are, in order, `before`, the twelve bands and
// `after`.
template <size_t B, size_t A>
constexpr std::array<ParamField, B + 12 + A> param_table(const std::array<ParamSpec, B>& before,
                                                         const std::array<ParamSpec, A>& after) {
  std::array<ParamField, B + 12 + A> t{};
  size_t k = 0;
  auto add = [&](const ParamSpec& s) {
    t[k] = ParamField{static_cast<uint8_t>(k), s.limit, s.test_value, s.default_value};
    ++k;
  };
  for (const ParamSpec& s : before) add(s);
  for (int b = 0; b < 12; ++b) add(param::band);
  for (const ParamSpec& s : after) add(s);
  return t;
}

constexpr int32_t kWhole = FieldLimit::kWholeWord, kNoClamp = FieldLimit::kNoReadClamp;
constexpr uint32_t interface_set(std::initializer_list<int> numbers) {
  uint32_t m = 0;
  for (int n : numbers) m |= 1u << n;
  return m;
}

// Limits of the shared configuration layout (Quorl_Config, QuorlNR_Config): F(field, set
// limit, read clamp) for every 16-bit field but the gap, then the ten MANF_reserve words.
#define QUORL_LINE_CONFIG_FIELDS(F)                                                                     \
  F(number_of_programs, 4, 4), F(VC_MAP, 1, 1), F(VC_Range, 4, 4), F(VC_pos, 31, 31), F(TK_MAP, 3, 3),   \
  F(HC_MAP, 3, 3), F(LC_MAP, 3, 3), F(MPO_MAP, 3, 3), F(T1_DIR, 1, 1), F(T2_DIR, 1, 1),              \
  F(T3_DIR, 1, 1), F(CoilPGM, 4, 4), F(MANF_ID, 255, 255), F(OutMode, 1, 1), F(Switch_Tone, 1, 1),   \
  F(Low_Batt_Warning, 1, 1), F(Tone_Frequency, 3, 3), F(Tone_Level, 3, 3), F(ATC, 1, 1),             \
  F(TimeConstants, 15, 15), F(Mic_Expansion, 1, 1), F(reserved1, kWhole, kNoClamp),                 \
  F(reserved2, kWhole, kNoClamp), F(reserved3, kWhole, kNoClamp), F(reserved4, kWhole, kNoClamp),    \
  F(test, kWhole, kNoClamp), F(T1_POS, kWhole, 6), F(T2_POS, kWhole, 6), F(T3_POS, kWhole, 6)
#define QUORL_LINE_MANF_FIELDS(F)                                                                        \
  F(MANF_reserve_1, kWhole, 65535), F(MANF_reserve_2, kWhole, 65535), F(MANF_reserve_3, kWhole, 65535), \
  F(MANF_reserve_4, kWhole, 65535), F(MANF_reserve_5, kWhole, 65535), F(MANF_reserve_6, kWhole, 65535), \
  F(MANF_reserve_7, kWhole, 65535), F(MANF_reserve_8, kWhole, 65535), F(MANF_reserve_9, kWhole, 65535), \
  F(MANF_reserve_10, kWhole, 65535)

// A limit entry of record type R.
#define QUORL_LINE_LIMIT(R, f, set, read) \
  ::dcommon::FieldLimit { offsetof(R, f), sizeof(R::f), set, read }

using LineConfig = driver_api::QuorlLineConfig<void>;
#define QUORL_LINE_LIMIT_OF_LINE(f, set, read) QUORL_LINE_LIMIT(LineConfig, f, set, read)
inline constexpr FieldLimit kLineConfigLimits[] = {QUORL_LINE_CONFIG_FIELDS(QUORL_LINE_LIMIT_OF_LINE),
                                                   QUORL_LINE_MANF_FIELDS(QUORL_LINE_LIMIT_OF_LINE)};
#undef QUORL_LINE_LIMIT_OF_LINE

// Byte offsets of reserved1..reserved4 of record type R.
#define QUORL_LINE_RESERVED(R) \
  { offsetof(R, reserved1), offsetof(R, reserved2), offsetof(R, reserved3), offsetof(R, reserved4) }

// The link of a Quorl-line driver over the given HI-PRO library: HI-PRO with the line's user
// id, NOAHlink, e-MiniTec, and the card when a card library is given (no MCARD.INI fall-back,
// 8 for a failed card start).
LinkConfig link_config(const HiproApi* hipro, const McardApi* card = nullptr);

}  // namespace dcommon::quorl
