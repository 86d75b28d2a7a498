// A simulated Tavix-301 box on the master side of a pseudo-terminal: boot loader and
// application, EEPROM (with its 16-byte header), RAM, flash, mode and voltage codes, DSD,
// I2C and SSI. Answers can be spoiled on purpose (fault injection) and every request is
// recorded as it came on the line.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/pty_device.h"

namespace devsim {

// Carries one DSD transfer to the instrument: out_bits are the n_out bits the host drives;
// fill in_bits with all `total` bits clocked (those sent included) and the status word.
// The default carries it to the aid on the selected side of the virtual bus.
using DsdResponder = std::function<void(const std::vector<uint8_t>& out_bits, size_t total,
                                        std::vector<uint8_t>& in_bits, uint16_t& status)>;

enum class BoxFault {
  Silence,       // no answer at all
  Late,          // answer after `param` ms
  BadStart,      // first byte not 0xA6
  WrongClass,    // class echo + 1
  BadEndOfHeader,
  BadEndOfData,
  Nak,           // status `param` (0 means 0xA0), data length 0
  NakWithData,   // status 0xA0 with the data that would have been sent
  WrongLength,   // length field one more than the data, data as usual
  Noise,         // `param` junk bytes (0x55) before the answer
  Truncated,     // header sent, data and end byte missing
};

struct BoxRequest {
  uint8_t cls = 0, cmd = 0;
  std::vector<uint8_t> frame;  // every byte as received
  std::vector<uint8_t> data;
};

class TavixBoxSim final : public PtyDevice {
 public:
  static constexpr size_t kEepromSize = 4096, kRamSize = 4096, kFlashSize = 65536;

  TavixBoxSim();
  ~TavixBoxSim() override;

  // Box state (all thread-safe).
  void set_boot_mode(bool boot);  // mode byte 'B' (boot loader) or 'A' (application)
  uint8_t mode();
  void set_header(uint32_t marker, uint32_t w1, uint32_t w2, uint32_t version);
  std::array<uint32_t, 4> header();
  std::vector<uint8_t> flash(size_t addr, size_t len);
  std::vector<uint8_t> eeprom(size_t addr, size_t len);
  std::array<uint8_t, 5> mode_codes();  // mode byte and four voltage codes as last set
  void set_mode_codes(const std::array<uint8_t, 5>& c);
  void set_dsd_timing(uint16_t t);
  void set_dsd_params(uint8_t pullup_code, uint8_t setting);
  void set_connected(bool c);
  void set_ssi_id(uint8_t id);
  void set_dsd_responder(DsdResponder r);
  // Flips one byte of what a flash read-back returns at that address (written data stay).
  void corrupt_flash_readback(size_t addr);
  // Writes junk to the line now, unasked.
  void send_noise(const std::vector<uint8_t>& bytes);

  // Spoils the next `count` answers to requests of class `cls` (0: any) and command `cmd`
  // (-1: any).
  void inject(BoxFault f, uint8_t cls = 0, int cmd = -1, int count = 1, int param = 0);
  void clear_faults();

  std::vector<BoxRequest> requests();
  void clear_requests();
  int count(uint8_t cls, int cmd = -1);

 private:
  struct Fault {
    BoxFault kind;
    uint8_t cls;
    int cmd;
    int count;
    int param;
  };
  void run() override;
  void handle(const BoxRequest& req);
  void answer(const BoxRequest& req, uint8_t status, const std::vector<uint8_t>& data);
  bool take_fault(const BoxRequest& req, Fault& out);

  std::mutex mu_;
  uint8_t mode_ = 'A', mode2_ = 1;
  std::vector<uint8_t> eeprom_, ram_, flash_;
  std::array<uint8_t, 5> codes_{0, 136, 136, 136, 73};
  uint8_t dsd_pullup_ = 1, dsd_setting_ = 0;
  std::array<uint8_t, 3> i2c_params_{0, 1, 0};
  uint16_t dsd_timing_ = 20;
  bool connected_ = true;
  uint8_t ssi_id_ = 0x5A;
  std::map<int, std::vector<uint8_t>> i2c_mem_, ssi_mem_;
  std::map<size_t, bool> corrupt_;
  DsdResponder dsd_;
  std::vector<Fault> faults_;
  std::vector<BoxRequest> log_;
};

}  // namespace devsim
