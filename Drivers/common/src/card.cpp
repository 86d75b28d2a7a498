/*
 * Finds the serial port of a programmer card and drives the card through an McardApi table as a
 * back-end. The port comes from the first known hardware ID whose friendly name holds "COM<n>".
 * When that fails and the options allow it, the port comes from the "Com Port" key of the
 * [Hardware] section in MCARD.INI. Each exchange selects the transfer's side, runs one raw
 * three-wire read/write, and packs the reply most significant bit first.
 */
#include "drivers_common/card.h"
#include "drivers_common/trace.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "drivers_common/bits.h"
#include "vbus/vbus.h"

namespace dcommon {

namespace {

const char* const kCardIds[] = {
    "PCMCIA\\Micro-Tech_Hearing_Instruments-Programmer_Card-3A2E",
    "PCMCIA\\Starkey_Labs-Programmer_Card-36B4",
    "PCMCIA\\Paradigm-Microconnect-C9A4",
};

// A zero answer from the bus means the ID is not present; names are cut to 100 characters by the
// buffer.
bool bus_lookup(const char* hardware_id, std::string& name) {
  char buf[101] = {};
  if (vbus_device_friendly_name(hardware_id, buf, sizeof buf) == 0) return false;
  name = buf;
  return true;
}

void debug_line(const char* text) { debug_channel(text); }

// Parses the decimal number at p (digits only); -1 when there is none or it is too large.
int leading_number(const char* p) {
  // Values above 32767 are rejected so a port always fits the int16_t passed to SetComPort.
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    v = v * 10 + (*p - '0');
    if (v > 32767) return -1;
    ++p;
  }
  return static_cast<int>(v);
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool iequals(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Takes the first "COM" anywhere in the name: "Card (COM3)" gives 3, while "COM0" or "COM" without
// digits gives -1.
int com_port_number(const char* name) {
  if (name == nullptr) return -1;
  const char* p = std::strstr(name, "COM");
  if (p == nullptr) return -1;
  const int n = leading_number(p + 3);
  return n > 0 ? n : -1;
}

// A null lookup asks the bus. The first ID whose name carries a positive port wins.
int find_pcmcia_programmer(DeviceNameLookup lookup) {
  if (lookup == nullptr) lookup = bus_lookup;
  for (const char* id : kCardIds) {
    std::string name;
    if (!lookup(id, name)) continue;
    if (name.size() > 100) name.resize(100);
    const int port = com_port_number(name.c_str());
    if (port > 0) return port;
  }
  return -1;
}

// Stricter than com_port_number: the value must start with COM in any case and end right after the
// digits. "com4" gives 4, "COM4x" gives 0, and 0 means no port.
int parse_com_port_value(const char* value) {
  if (value == nullptr) return 0;
  if (strncasecmp(value, "COM", 3) != 0) return 0;
  const char* p = value + 3;
  const int n = leading_number(p);
  if (n <= 0) return 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  return *p == '\0' ? n : 0;
}

// Order: FADERON_MCARD_INI, then XDG_CONFIG_HOME, then HOME/.config, then the working folder. An
// empty variable counts as unset.
std::string mcard_ini_path() {
  if (const char* p = std::getenv("FADERON_MCARD_INI"); p != nullptr && *p != '\0') return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0')
    return std::string(x) + "/MCARD.INI";
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0')
    return std::string(h) + "/.config/MCARD.INI";
  return "MCARD.INI";
}

// Blank and ';' lines are skipped. The first Com Port key in a [Hardware] section decides, even if
// its value does not parse. A missing file or key gives 0.
int mcard_ini_port() {
  std::ifstream in(mcard_ini_path());
  if (!in) return 0;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') {
      // Any other header, or one without a closing bracket, ends the section.
      in_section = t.back() == ']' && iequals(trim(t.substr(1, t.size() - 2)), "Hardware");
      continue;
    }
    if (!in_section) continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos || !iequals(trim(t.substr(0, eq)), "Com Port")) continue;
    std::string value = trim(t.substr(eq + 1));
    if (value.size() > 100) value.resize(100);
    return parse_com_port_value(value.c_str());
  }
  return 0;
}

CardBackend::CardBackend(const McardApi* api, const CardOptions& options)
    : api_(api), options_(options) {}

// A card already reporting status 1 is used as is. No card found gives 8 unless the ini fallback
// is on. After Init, parameter block 2 is read, its first byte set to 2, and written back; only
// the write's result decides between 8 and 0.
int16_t CardBackend::open() {
  if (api_ == nullptr) return 1;
  uint16_t status = 0;
  last_result_ = api_->GetStatus(&status);
  if (last_result_ == 0 && status == 1) return 0;
  int port = find_pcmcia_programmer(options_.lookup);
  if (port < 0) {
    debug_line("ZK: no Microcard found\n");
    if (!options_.ini_fallback) return 8;
    port = mcard_ini_port();
  }
  api_->SetComPort(static_cast<int16_t>(port), 1);
  last_result_ = api_->Init();
  if (last_result_ != 0) {
    char text[80];
    std::snprintf(text, sizeof text, "ZK: microcardInit() failure - error code %d\n", last_result_);
    debug_line(text);
    return options_.init_failure;
  }
  uint8_t block[MCARD_PARAM_BLOCK_LEN] = {};
  last_result_ = api_->GetParamsEx(2, block);
  block[0] = 2;
  last_result_ = api_->SetParamsEx(2, block);
  return last_result_ != 0 ? 8 : 0;
}

int16_t CardBackend::close() {
  if (api_ != nullptr) api_->Close();
  return 0;
}

// The side is remembered even when no API table is present.
int16_t CardBackend::select_side(int16_t side) {
  side_ = side;
  if (api_ == nullptr) return 1;
  last_result_ = api_->SetSide(side, 3);
  return last_result_ == 0 ? 0 : 1;
}

// The reply buffer covers the larger of nbits and reply_pack_bits, so packing past the transferred
// bits reads zeros. A transfer failure gives 2; the side selection's result is not checked.
int16_t CardBackend::exchange(const Transfer& t) {
  if (api_ == nullptr) return 1;
  select_side(t.side);
  const uint16_t pack = t.reply_pack_bits != 0 ? t.reply_pack_bits : t.nbits;
  std::vector<uint8_t> reply_bits(packed_bytes(pack > t.nbits ? pack : t.nbits) * 8, 0);
  if (api_->DSDReadWriteRaw(t.nbits, t.frame_bits, reply_bits.data(), 0) != 0) return 2;
  bitstopacked(reply_bits.data(), t.packed_reply, pack);
  return 0;
}

}  // namespace dcommon
