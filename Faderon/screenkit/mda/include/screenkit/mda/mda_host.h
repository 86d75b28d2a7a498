// What the manufacturer-data-area editor needs of a platform: the active side's record, the
// screen's read, load and lock of the area, and the driver's hand-over and pass-code change.
// A screen registers one host per platform code; the editor takes the host of the active
// side's ScreenPlatformCode.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace screenkit::mda {

inline constexpr int kReserveCount = 94;
// The pass code the editor offers when it opens: the one a fresh aid and driver hold.
inline constexpr int32_t kDefaultPassCode = 0;

// The record's fields as the editor shows and stores them. Reserve values are the record's
// elements widened with their sign (a 16-bit word FFFF is -1).
struct MdaFields {
  int16_t algVerMajor = 0;
  int16_t algVerMinor = 0;
  int16_t layoutVersion = 0;
  int16_t manufacturerId = 0;
  int16_t platformId = 0;
  int32_t modelId = 0;
  int32_t passCode = 0;
  std::array<int32_t, kReserveCount> reserve{};
};

// The fields of a platform's MDA record (both platforms name them alike).
template <class Record>
MdaFields MdaFieldsOf(const Record& m) {
  MdaFields f;
  f.algVerMajor = m.AlgVer_Major;
  f.algVerMinor = m.AlgVer_Minor;
  f.layoutVersion = m.LayoutVersion;
  f.manufacturerId = m.ManufacturerID;
  f.platformId = m.Platform_ID;
  f.modelId = m.ModelID;
  f.passCode = m.PassCode;
  for (int j = 0; j < kReserveCount; ++j) f.reserve[static_cast<size_t>(j)] = m.MANF_reserve[j];
  return f;
}

// Stores layout version, manufacturer id, model id, pass code and the reserve values into a
// platform's MDA record, each cut to the record's width (the low bits kept).
template <class Record>
void StoreMdaFields(Record& m, const MdaFields& f) {
  using Word = std::remove_cvref_t<decltype(m.MANF_reserve[0])>;
  m.LayoutVersion = f.layoutVersion;
  m.ManufacturerID = f.manufacturerId;
  m.ModelID = static_cast<decltype(m.ModelID)>(f.modelId);
  m.PassCode = static_cast<decltype(m.PassCode)>(f.passCode);
  for (int j = 0; j < kReserveCount; ++j) m.MANF_reserve[j] = static_cast<Word>(f.reserve[static_cast<size_t>(j)]);
}

class MdaHost {
 public:
  virtual ~MdaHost() = default;

  // False: 16-bit words, model id and pass code (Veltra6); true: 32-bit model id, pass code and
  // reserve elements (Veltra4).
  virtual bool wide() const = 0;
  // The lowest and highest pass code the driver holds (the input boxes' prompts name them).
  virtual int32_t passCodeMin() const = 0;
  virtual int32_t passCodeMax() const = 0;

  // The active side's record.
  virtual MdaFields fields() const = 0;
  // Stores layout version, manufacturer id, model id, pass code and the reserve values (each
  // within the record's width) into the side's record; firmware version and platform id stay.
  virtual void store(const MdaFields& f) = 0;

  // The screen reads the area with the pass code into the side's record; the result code.
  virtual int16_t read(int32_t passCode) = 0;
  // The screen loads the area (it reports its own outcome).
  virtual void write() = 0;
  // The screen stores the area in the aid's memory (it reports its own outcome).
  virtual void lock() = 0;
  // The driver's Set_MDA of the side's record; its result.
  virtual int16_t setMda() = 0;
  // The driver's Set_PassCode; its result.
  virtual int16_t setPassCode(int32_t current, int32_t next) = 0;
};

using MdaHostFactory = std::function<std::unique_ptr<MdaHost>()>;

// Registers (or with an empty factory removes) the host of a platform code.
void RegisterMdaHost(int16_t platformCode, MdaHostFactory make);
// A host for the active side's ScreenPlatformCode; null when none is registered.
std::unique_ptr<MdaHost> MdaHostForActiveSide();

}  // namespace screenkit::mda
