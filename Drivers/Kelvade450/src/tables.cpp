// The Kelvade450 memory map (13 pages of 4 words) and the limits of its records.
#include <array>
#include <cstddef>

#include "k450.h"

namespace k450 {
namespace {

using dcommon::FieldLimit;
using dcommon::ImageField;
// Fields with both flags are written by pack and decoded on read; fields with only one flag go one
// way.
constexpr uint8_t kBoth = ImageField::kPacked | ImageField::kReadBack;
// Record indices; they must match the order of the records arrays built in pack_image and
// unpack_page.
constexpr uint8_t kParams = 0, kConfig = 1;

// Byte offset of field k, program p, in a params record laid out as int16_t[field][5]. For example
// P_Low_Cut (8) in program 3 is at 8*10 + 3*2 = 86.
constexpr uint16_t poff(int k, int p) { return static_cast<uint16_t>(k * 10 + p * 2); }

// Field k of every program p: word w of the program's block (image words 6p .. 6p+5).
struct BlockField {
  uint8_t w, bit, width;
  int k;
  uint8_t flags;
};
// Each program uses six image words, so the five programs fill words 0..29 and config begins at
// word 30. For example, program 2's matrix gain is word 12, bits 9..14.
constexpr BlockField kBlock[] = {
    {0, 0, 3, P_input_mux, kBoth},     {0, 3, 3, P_preamp_gain0, kBoth},
    {0, 6, 3, P_preamp_gain1, kBoth},  {0, 9, 6, P_matrix_gain, kBoth | ImageField::kMatrix},
    {0, 15, 1, P_FBC_Enable, kBoth},
    {1, 0, 4, P_BEQ1_gain, kBoth},     {1, 4, 4, P_BEQ1_gain + 1, kBoth},
    {1, 8, 4, P_BEQ1_gain + 2, kBoth}, {1, 12, 4, P_BEQ1_gain + 3, kBoth},
    {2, 0, 4, P_BEQ1_gain + 4, kBoth}, {2, 4, 4, P_BEQ1_gain + 5, kBoth},
    {2, 8, 4, P_BEQ1_gain + 6, kBoth}, {2, 12, 4, P_BEQ1_gain + 7, kBoth},
    {3, 0, 4, P_BEQ1_gain + 8, kBoth}, {3, 4, 4, P_BEQ1_gain + 9, kBoth},
    {3, 8, 4, P_BEQ1_gain + 10, kBoth}, {3, 12, 4, P_BEQ1_gain + 11, kBoth},
    {4, 0, 3, P_CA_ratio, kBoth},      {4, 3, 3, P_CB_ratio, kBoth},
    {4, 6, 3, P_CC_ratio, kBoth},      {4, 9, 3, P_CD_ratio, kBoth},
    {4, 12, 3, P_threshold, kBoth},    {4, 15, 1, P_Cal_Input, kBoth},
    {5, 0, 3, P_Low_Cut, kBoth},       {5, 3, 3, P_High_Cut, kBoth},
    {5, 6, 3, P_MPO_level, kBoth},     {5, 9, 2, P_Noise_Reduction, kBoth},
    {5, 11, 5, P_Mic_Cal, kBoth}};
constexpr size_t kBlockFields = std::size(kBlock);

// Byte offset of a config field, as ImageField and FieldLimit expect.
#define C(f) static_cast<uint16_t>(offsetof(Kelvade450_Config, f))
// Words 30..51 make up pages 7..12, at four words per page. reserved2 is packed into word 35 but
// read back from word 51. reserved3 is packed only, and reserved4 at word 47 is read back only,
// which gives Read its checksum comparison.
constexpr ImageField kConfigFields[] = {
    {30, 3, 3, kConfig, C(LC_MAP), 2, kBoth},         {30, 6, 3, kConfig, C(VC_Range), 2, kBoth},
    {30, 9, 2, kConfig, C(Tone_Level), 2, kBoth},     {30, 11, 2, kConfig, C(Tone_Frequency), 2, kBoth},
    {31, 0, 3, kConfig, C(MPO_MAP), 2, kBoth},        {31, 3, 3, kConfig, C(Dir_Spacing), 2, kBoth},
    {31, 6, 1, kConfig, C(T1_DIR), 2, kBoth},         {31, 7, 1, kConfig, C(T2_DIR), 2, kBoth},
    {31, 8, 1, kConfig, C(T3_DIR), 2, kBoth},         {31, 9, 1, kConfig, C(T4_DIR), 2, kBoth},
    {31, 10, 1, kConfig, C(VC_MAP), 2, kBoth},        {31, 12, 1, kConfig, C(OutMode), 2, kBoth},
    {31, 13, 1, kConfig, C(Mic_Expansion), 2, kBoth}, {31, 14, 1, kConfig, C(Low_Batt_Warning), 2, kBoth},
    {31, 15, 1, kConfig, C(Switch_Tone), 2, kBoth},
    {32, 0, 3, kConfig, C(TG_MAP), 2, kBoth},         {32, 3, 3, kConfig, C(HC_MAP), 2, kBoth},
    {32, 6, 2, kConfig, C(number_of_programs), 2, kBoth}, {32, 8, 4, kConfig, C(TimeConstants), 2, kBoth},
    {33, 0, 16, kConfig, C(MANF_ID), 2, kBoth, 0x00FF},
    {34, 0, 16, kConfig, C(reserved1), 2, kBoth, 0x7FFF},
    {35, 0, 16, kConfig, C(reserved2), 2, ImageField::kPacked},
    {36, 0, 16, kConfig, C(reserved3), 2, ImageField::kPacked},
    {37, 0, 16, kConfig, C(MANF_reserve_1), 4, kBoth}, {38, 0, 16, kConfig, C(MANF_reserve_2), 4, kBoth},
    {39, 0, 16, kConfig, C(MANF_reserve_3), 4, kBoth}, {40, 0, 16, kConfig, C(MANF_reserve_4), 4, kBoth},
    {41, 0, 16, kConfig, C(MANF_reserve_5), 4, kBoth}, {42, 0, 16, kConfig, C(MANF_reserve_6), 4, kBoth},
    {43, 0, 16, kConfig, C(MANF_reserve_7), 4, kBoth}, {44, 0, 16, kConfig, C(MANF_reserve_8), 4, kBoth},
    {45, 0, 16, kConfig, C(MANF_reserve_9), 4, kBoth}, {46, 0, 16, kConfig, C(MANF_reserve_10), 4, kBoth},
    {47, 0, 16, kConfig, C(reserved4), 2, ImageField::kReadBack},
    // Page 12: what the aid reports; never packed.
    {48, 0, 8, kConfig, C(T2_POS), 2, ImageField::kReadBack},
    {48, 8, 8, kConfig, C(T1_POS), 2, ImageField::kReadBack},
    {49, 0, 8, kConfig, C(T4_POS), 2, ImageField::kReadBack},
    {49, 8, 8, kConfig, C(T3_POS), 2, ImageField::kReadBack},
    {50, 0, 8, kConfig, C(VC_Pos), 2, ImageField::kReadBack},
    {51, 0, 16, kConfig, C(reserved2), 2, ImageField::kReadBack}};

// Built at compile time: 5 x 28 block entries come first, then the config entries unchanged, so
// the array size must equal that sum exactly.
constexpr auto kFields = [] {
  std::array<ImageField, kPrograms * kBlockFields + std::size(kConfigFields)> a{};
  size_t n = 0;
  for (int p = 0; p < kPrograms; ++p)
    for (const BlockField& b : kBlock)
      a[n++] = ImageField{static_cast<uint16_t>(6 * p + b.w), b.bit, b.width, kParams, poff(b.k, p), 2, b.flags};
  for (const ImageField& f : kConfigFields) a[n++] = f;
  return a;
}();

// Set_params limit and read limit of each parameter field (programs 0..3 only).
constexpr int16_t kParamSet[kParamFields] = {7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 3, 15, 15, 15, 15, 15,
                                             15, 15, 15, 15, 15, 15, 15, 47, 6, 1, 1, 31};
constexpr auto kParamLimits = [] {
  std::array<FieldLimit, 4 * kParamFields> a{};
  size_t n = 0;
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < kParamFields; ++k)
      a[n++] = FieldLimit{poff(k, p), 2, kParamSet[k], k == P_High_Cut ? 7 : kParamSet[k]};
  return a;
}();

constexpr int32_t W = FieldLimit::kWholeWord, N = FieldLimit::kNoReadClamp;
// Per entry: offset, size, Set_config limit, read limit. The T*_POS fields accept up to 100 on set
// and are never clamped on read.
constexpr FieldLimit kConfigLimits[] = {
    {C(number_of_programs), 2, 3, 3}, {C(VC_MAP), 2, 1, 1},       {C(VC_Range), 2, 4, 4},
    {C(VC_Pos), 2, 31, 31},           {C(TG_MAP), 2, 4, 4},       {C(HC_MAP), 2, 4, 4},
    {C(LC_MAP), 2, 4, 4},             {C(MPO_MAP), 2, 4, 4},      {C(T1_DIR), 2, 1, 1},
    {C(T2_DIR), 2, 1, 1},             {C(T3_DIR), 2, 1, 1},       {C(T4_DIR), 2, 1, 1},
    {C(Dir_Spacing), 2, 7, 7},        {C(MANF_ID), 2, 255, 255},  {C(OutMode), 2, 1, 1},
    {C(Switch_Tone), 2, 1, 1},        {C(Low_Batt_Warning), 2, 1, 1}, {C(Tone_Frequency), 2, 3, 3},
    {C(Tone_Level), 2, 3, 3},         {C(TimeConstants), 2, 8, 8}, {C(Mic_Expansion), 2, 1, 1},
    {C(reserved1), 2, W, N},          {C(reserved2), 2, W, N},    {C(reserved3), 2, W, N},
    {C(reserved4), 2, W, N},          {C(test), 2, W, N},
    {C(T1_POS), 2, 100, N},           {C(T2_POS), 2, 100, N},     {C(T3_POS), 2, 100, N},
    {C(T4_POS), 2, 100, N},
    {C(MANF_reserve_1), 4, W, 65535}, {C(MANF_reserve_2), 4, W, 65535}, {C(MANF_reserve_3), 4, W, 65535},
    {C(MANF_reserve_4), 4, W, 65535}, {C(MANF_reserve_5), 4, W, 65535}, {C(MANF_reserve_6), 4, W, 65535},
    {C(MANF_reserve_7), 4, W, 65535}, {C(MANF_reserve_8), 4, W, 65535}, {C(MANF_reserve_9), 4, W, 65535},
    {C(MANF_reserve_10), 4, W, 65535}};
#undef C

}  // namespace

// 13 pages of 4 words; 47 is the word that kConfigFields maps to reserved4.
const dcommon::ImageLayout kImageLayout{kPages, 4, 47, kFields};

std::span<const dcommon::FieldLimit> param_limits() { return kParamLimits; }
std::span<const dcommon::FieldLimit> config_limits() { return kConfigLimits; }

}  // namespace k450
