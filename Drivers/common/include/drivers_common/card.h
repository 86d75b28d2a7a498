// PCMCIA programmer-card back-end (interface 1) through the card library MCARD32. The card
// takes the frame as a bit array; its reply bit array is packed MSB-first.
#pragma once
#include <cstdint>
#include <string>

#include "drivers_common/backend.h"
#include "mcard/mcard32.h"

namespace dcommon {

struct McardApi {
  int16_t (*GetStatus)(uint16_t* status);
  int16_t (*SetComPort)(int16_t port, int16_t mode);
  int16_t (*Init)();
  int16_t (*Close)();
  int16_t (*GetParamsEx)(int16_t set, uint8_t* block);
  int16_t (*SetParamsEx)(int16_t set, const uint8_t* block);
  int16_t (*SetSide)(int16_t side, int16_t mode);
  int16_t (*DSDReadWriteRaw)(uint16_t nbits, const uint8_t* frame_bits, uint8_t* reply_bits,
                             int16_t flags);
};

// Table of the linked MCARD32 (target drivers_common_mcard).
const McardApi* mcard_api();

// Device search: the friendly name of the present device with a hardware id; true when
// found. The default asks the virtual bus's device list.
using DeviceNameLookup = bool (*)(const char* hardware_id, std::string& friendly_name);

struct CardOptions {
  // No card found by the device search: read the port from MCARD.INI (true), or give up
  // with 8 (false, QuorlDP8).
  bool ini_fallback = true;
  // Result of a failed microcardInit (1, or 8 in QuorlDP8).
  int16_t init_failure = 1;
  DeviceNameLookup lookup = nullptr;  // null: the virtual bus's device list
};

class CardBackend final : public Backend {
 public:
  CardBackend(const McardApi* api, const CardOptions& options);
  int16_t open() override;
  int16_t close() override;
  int16_t last_error() override { return last_result_; }
  int16_t select_side(int16_t side) override;
  int16_t exchange(const Transfer& t) override;

 private:
  const McardApi* api_;
  CardOptions options_;
  int16_t last_result_ = 0;
  int16_t side_ = 0;
};

// "COM<n>" in a device's friendly name: n, or -1 when there is no "COM" or no number > 0.
int com_port_number(const char* name);
// The card's port from the device search over the three card ids; -1 when none is found.
int find_pcmcia_programmer(DeviceNameLookup lookup);
// The "Com Port" key of section "Hardware" of MCARD.INI: n for "COM<n>", else 0.
int mcard_ini_port();
// Where MCARD.INI is read: $FADERON_MCARD_INI, else $XDG_CONFIG_HOME/MCARD.INI
// (default ~/.config/MCARD.INI).
std::string mcard_ini_path();
// Parses one "Com Port" value: "COM<n>" (case-insensitive, n > 0) gives n, anything else 0.
int parse_com_port_value(const char* value);

}  // namespace dcommon
