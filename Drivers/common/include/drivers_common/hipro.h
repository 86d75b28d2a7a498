// HI-PRO back-end (interface 0): log-in and one-time box set-up, side selection, and one
// bit-stream transfer per frame, through the HI-PRO library the driver links
// (HIP32401, or HIP32225 for the older drivers). Calls into the library go through a table
// so that tests can record them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "drivers_common/backend.h"
#include "hipro/hipro32.h"

namespace dcommon {

constexpr size_t kHiproTextLen = HIPRO_TEXT_LEN;

// The library calls the back-end makes; every result is 16-bit, 1 = success.
struct HiproApi {
  int16_t (*LoggedIn)(int16_t port);
  int16_t (*Login)(int16_t port);
  int16_t (*Logout)();
  int16_t (*GetHiProUserID)(char* text);  // kHiproTextLen bytes
  int16_t (*SetHiProUserID)(const char* text);
  int16_t (*GetSystemID)(char* t1, char* t2, char* t3, char* t4, char* t5);  // each kHiproTextLen
  int16_t (*SetHIInterfaceToDefault)();
  int16_t (*SetEnable50mAbat)(int16_t on);
  int16_t (*SetEnableIO)(int16_t on);
  int16_t (*SetSelectedHI)(int16_t side);
  int16_t (*SetOutput3Specification)(int16_t a, int16_t b, int16_t c);
  int16_t (*SetOutput4Specification)(int16_t a, int16_t b, int16_t c);
  int16_t (*SetOutput6Specification)(int16_t a, int16_t b, int16_t c);
  int16_t (*SetOutputDataLines)(int16_t value);
  int16_t (*SetInputThresholdVoltage)(int16_t value);
  int16_t (*SetOutputVoltage)(int16_t value);
  int16_t (*SetProgrammingVoltage)(int16_t value);
  int16_t (*SetDSDComSpec)(int16_t a, int16_t b);
  int16_t (*SetDSDComSpecRO)(int16_t a, int16_t b, int16_t c);
  int16_t (*SetDSDComSpecExt)(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f,
                              int16_t g, int16_t h, uint16_t nbits, int16_t j);
  int16_t (*SetTimingSpec)(int16_t value);
  int16_t (*LearnCommandSequence)(int16_t number);
  int16_t (*EndCommandSequence)();
  int16_t (*ExecuteCommandSequence)(int16_t number);
  int16_t (*StartDataOutputAndInput)(int16_t a, int16_t b, int16_t c);
  int16_t (*StartDataInput)(int16_t a);
  int16_t (*SetOutputBitStream)(HiproBitStream* record);
  int16_t (*GetInputData)(HiproBitStream* record);
  int16_t (*GetMeasuredIOVoltageValue)(uint8_t* buffer);  // at least 4 bytes
};

// The tables of the linked libraries (targets drivers_common_hip32401 and
// drivers_common_hip32225 define them; a driver links the one it uses).
const HiproApi* hipro_api_32401();
const HiproApi* hipro_api_32225();

struct HiproOptions {
  // User id that marks a box as set up for this family of drivers.
  const char* user_id = "KVO D1";
  // A failed ExecuteCommandSequence ends the transfer with 2 (true), or with the library's
  // own answer (false, the Kelvade450 family).
  bool failed_sequence_is_no_reply = true;
  // A refused side selection is kept as the last error (the Quorl line).
  bool side_failure_is_last_error = false;
};

class HiproBackend final : public Backend {
 public:
  HiproBackend(const HiproApi* api, const HiproOptions& options);

  int16_t open() override;
  int16_t close() override;
  int16_t last_error() override { return last_error_; }
  int16_t select_side(int16_t side) override;
  int16_t exchange(const Transfer& t) override;

  // One bit-stream transfer; 1 after a good transfer, 2 when no reply bits came, else the
  // refused step's answer. Stored as the last error.
  int16_t transfer(uint16_t nbits, const uint8_t* packed_frame, uint8_t* packed_reply);
  // Presence test through the measured I/O voltage: 1 or 0.
  int16_t io_voltage_present();
  // Latest answer of a library call (log-in and transfer steps).
  int16_t latest_answer() const { return latest_; }

 private:
  int16_t login();
  void set_up_box();
  void learn_sequences();
  int16_t store(int16_t answer) { latest_ = answer; return answer; }

  const HiproApi* api_;
  HiproOptions options_;
  int16_t latest_ = 0;
  int16_t last_error_ = 0;
};

// Firmware version text of the box as a decimal number, independent of the locale; a text
// that holds no number reads as 0.
double parse_firmware_version(const char* text);

}  // namespace dcommon
