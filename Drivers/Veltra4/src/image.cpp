// The Veltra4 memory map: the parameter area (10 pages of 4 words) and the manufacturer data
// area (10 pages of 10 words), as field tables of the shared paged image.
#include <array>
#include <cstddef>

#include "v4.h"

namespace v4 {
namespace {

using dcommon::ImageField;
// Fields with both flags are written into the image on load and copied back into the record when a
// page is read.
constexpr uint8_t kBoth = ImageField::kPacked | ImageField::kReadBack;
// Record indices, matching the order of the records arrays handed to pack_sealed and unpack_page.
constexpr uint8_t kParams = 0, kConfig = 1;

// Byte offsets of a field within each record type, used as the field's location in the record.
#define P(f) static_cast<uint16_t>(offsetof(Veltra4_Params, f))
#define C(f) static_cast<uint16_t>(offsetof(Veltra4_Config, f))
#define M(f) static_cast<uint16_t>(offsetof(Veltra4_MDA, f))

// A field of every program p: word w of the program's group (image words 6p .. 6p+5).
struct GroupField {
  // Word within the program's six-word group, first bit and bit width.
  uint8_t w, bit, width;
  uint16_t offset;  // of element 0 in Veltra4_Params
  uint8_t flags;
};
// Each program owns six consecutive image words. For example, matrix_gain sits in bits 9..14 of
// group word 0 and carries the extra kMatrix flag.
constexpr GroupField kGroup[] = {
    {0, 0, 3, P(input_mux), kBoth},      {0, 3, 3, P(preamp_gain0), kBoth},
    {0, 6, 3, P(preamp_gain1), kBoth},   {0, 9, 6, P(matrix_gain), kBoth | ImageField::kMatrix},
    {0, 15, 1, P(FBC_Enable), kBoth},
    {1, 0, 4, P(BEQ1_gain), kBoth},      {1, 4, 4, P(BEQ2_gain), kBoth},
    {1, 8, 4, P(BEQ3_gain), kBoth},      {1, 12, 4, P(BEQ4_gain), kBoth},
    {2, 0, 4, P(BEQ5_gain), kBoth},      {2, 4, 4, P(BEQ6_gain), kBoth},
    {2, 8, 4, P(BEQ7_gain), kBoth},      {2, 12, 4, P(BEQ8_gain), kBoth},
    {3, 0, 4, P(BEQ9_gain), kBoth},      {3, 4, 4, P(BEQ10_gain), kBoth},
    {3, 8, 4, P(BEQ11_gain), kBoth},     {3, 12, 4, P(BEQ12_gain), kBoth},
    {4, 0, 3, P(C1_ratio), kBoth},       {4, 3, 3, P(C2_ratio), kBoth},
    {4, 6, 3, P(C3_ratio), kBoth},       {4, 9, 3, P(C4_ratio), kBoth},
    {4, 12, 3, P(threshold), kBoth},     {4, 15, 1, P(Expansion_Enable), kBoth},
    {5, 0, 3, P(Low_Cut), kBoth},        {5, 3, 3, P(High_Cut), kBoth},
    {5, 6, 3, P(MPO_level), kBoth},      {5, 9, 2, P(Noise_Reduction), kBoth}};

// Word 29 is 6*4+5, so Mic_Cal takes bits 11..15, just above Noise_Reduction's bits 9..10.
constexpr ImageField kConfigFields[] = {
    // Program 4's last group word carries the microphone calibration.
    {29, 11, 5, kConfig, C(Mic_Cal), 2, kBoth},
    {30, 0, 2, kConfig, C(Switch_Mode), 2, kBoth},        {30, 2, 2, kConfig, C(VC_Mode), 2, kBoth},
    {30, 4, 3, kConfig, C(VC_DigitalNumSteps), 2, kBoth}, {30, 7, 3, kConfig, C(VC_DigitalStepSize), 2, kBoth},
    {30, 10, 2, kConfig, C(Tone_Level), 2, kBoth},        {30, 12, 2, kConfig, C(Tone_Frequency), 2, kBoth},
    {30, 14, 2, kConfig, C(number_of_programs), 2, kBoth},
    {31, 0, 2, kConfig, C(MAP_LC), 2, kBoth},             {31, 2, 2, kConfig, C(MAP_HC), 2, kBoth},
    {31, 4, 2, kConfig, C(MAP_TK), 2, kBoth},             {31, 6, 2, kConfig, C(MAP_MPO), 2, kBoth},
    {31, 8, 1, kConfig, C(T1_DIR), 2, kBoth},             {31, 9, 1, kConfig, C(T2_DIR), 2, kBoth},
    {31, 10, 1, kConfig, C(VC_Enable), 2, kBoth},         {31, 11, 1, kConfig, C(Auto_Save), 2, kBoth},
    {31, 12, 1, kConfig, C(ATC), 2, kBoth},               {31, 13, 1, kConfig, C(Out_Mode), 2, kBoth},
    {31, 14, 1, kConfig, C(Low_Batt_Warning), 2, kBoth},  {31, 15, 1, kConfig, C(Switch_Tone), 2, kBoth},
    {32, 0, 4, kConfig, C(Time_Constants), 2, kBoth},     {32, 4, 3, kConfig, C(VC_AnalogRange), 2, kBoth},
    {32, 7, 3, kConfig, 4, 2, ImageField::kPacked | ImageField::kFixed},  // always 4; read back unused
    {32, 10, 1, kConfig, C(Cal_Input), 2, kBoth},         {32, 11, 3, kConfig, C(Dir_Spacing), 2, kBoth},
    {33, 0, 2, kConfig, C(Program_StartUp), 2, kBoth},    {33, 2, 5, kConfig, C(VC_Startup), 2, kBoth},
    {33, 7, 2, kConfig, C(Power_On_Level), 2, kBoth},     {33, 9, 2, kConfig, C(Power_On_Delay), 2, kBoth},
    {33, 11, 1, kConfig, C(VC_Beep_Enable), 2, kBoth},
    {34, 0, 8, kConfig, C(T1_POS), 2, kBoth},             {34, 8, 8, kConfig, C(T2_POS), 2, kBoth},
    {35, 0, 4, kConfig, C(Active_PGM), 2, kBoth},
    {36, 0, 8, kConfig, C(VC_Pos), 2, kBoth}};

// Expands kGroup once per program: field g of program p goes to image word 6p+g.w and to record
// offset g.offset+2p, the p-th int16 element. For example, BEQ5_gain of program 2 lands in word
// 14, bits 0..3.
constexpr auto kParamsFields = [] {
  std::array<ImageField, kPrograms * std::size(kGroup) + std::size(kConfigFields)> a{};
  size_t n = 0;
  for (int p = 0; p < kPrograms; ++p)
    for (const GroupField& g : kGroup)
      a[n++] = ImageField{static_cast<uint16_t>(6 * p + g.w), g.bit, g.width, kParams,
                          static_cast<uint16_t>(g.offset + 2 * p), 2, g.flags};
  for (const ImageField& f : kConfigFields) a[n++] = f;
  return a;
}();

// Area words 4..97 hold MANF_reserve[0..93]; word 98 the pass code (packed from the
// record's PassCode field, which the driver fills; never read back into it).
constexpr ImageField kMdaHead[] = {
    {0, 0, 16, 0, M(Platform_ID), 2, kBoth},
    {1, 0, 8, 0, M(AlgVer_Minor), 2, kBoth},    {1, 8, 8, 0, M(AlgVer_Major), 2, kBoth},
    {2, 0, 12, 0, M(ManufacturerID), 2, kBoth}, {2, 12, 4, 0, M(LayoutVersion), 2, kBoth},
    {3, 0, 16, 0, M(ModelID), 4, kBoth},
    {kPassCodeWord, 0, 16, 0, M(PassCode), 4, ImageField::kPacked}};

// The head fields come first, then one full 16-bit word per MANF_reserve entry: entry k at area
// word 4+k and 4k bytes past the array's start in the record.
constexpr auto kMdaFields = [] {
  std::array<ImageField, std::size(kMdaHead) + numberOfManfReserveWords> a{};
  size_t n = 0;
  for (const ImageField& f : kMdaHead) a[n++] = f;
  for (int k = 0; k < numberOfManfReserveWords; ++k)
    a[n++] = ImageField{static_cast<uint16_t>(4 + k), 0, 16, 0,
                        static_cast<uint16_t>(M(MANF_reserve) + 4 * k), 4, kBoth};
  return a;
}();

#undef P
#undef C
#undef M

// Copies the first words data words out of a reply frame in word order.
void read_payload(const uint8_t* bits, uint16_t words, uint16_t* out) {
  for (uint16_t k = 0; k < words; ++k) out[k] = dcommon::read_word(bits, k);
}

}  // namespace

// Each layout gives the page count, the words per page, the checksum word and the field table.
const dcommon::ImageLayout kParamsLayout{kPages, kParamWords, kParamsChecksumWord, kParamsFields};
const dcommon::ImageLayout kMdaLayout{kPages, kMdaWords, kMdaChecksumWord, kMdaFields};

void pack_image(dcommon::PagedImage& image, int side, const Veltra4_Params& params,
                const Veltra4_Config& config) {
  // The order must match kParams and kConfig, because fields find their record by that index.
  const void* const records[] = {&params, &config};
  image.pack_sealed(side, records);
}

void unpack_page(dcommon::PagedImage& image, int side, int page, const uint8_t* reply_bits,
                 Veltra4_Params& params, Veltra4_Config& config) {
  uint16_t words[kParamWords];
  // A parameter page reply carries kParamWords words; only those are decoded into the records.
  read_payload(reply_bits, kParamWords, words);
  void* const records[] = {&params, &config};
  image.unpack_page(side, page, words, records);
}

void pack_mda(dcommon::PagedImage& image, int side, const Veltra4_MDA& mda, int32_t pass_code) {
  // The pass code is written into a copy, so the caller's record keeps its own PassCode while the
  // image gets the driver's one.
  Veltra4_MDA packed = mda;
  packed.PassCode = pass_code;
  const void* const records[] = {&packed};
  image.pack_sealed(side, records);
}

void unpack_mda_page(dcommon::PagedImage& image, int side, int page, const uint8_t* reply_bits,
                     Veltra4_MDA& mda, int32_t* pass_code) {
  uint16_t words[kMdaWords];
  read_payload(reply_bits, kMdaWords, words);
  void* const records[] = {&mda};
  image.unpack_page(side, page, words, records);
  // The pass code word 98 falls on the last page (98 / 10 = page 9) at word 98 % 10 = 8. It is
  // handed out separately, and the record's PassCode is zeroed so it never shows the value read
  // back.
  if (page == kPages - 1) {
    if (pass_code != nullptr) *pass_code = words[kPassCodeWord % kMdaWords];
    mda.PassCode = 0;
  }
}

}  // namespace v4
