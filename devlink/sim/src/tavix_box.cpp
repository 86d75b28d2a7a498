/*
 * Simulates a box that answers framed requests on a pseudo-terminal. run gathers whole frames from
 * the master side, logs each one and passes it to handle. Under the mutex, handle reads or changes
 * the flash, EEPROM, RAM, mode codes, DSD and I2C settings and per-address device memories. answer
 * then builds the reply frame, bending it by the first matching injected fault. The setters and
 * inspectors take the same mutex as the run thread, and DSD bit transfers go to a replaceable
 * responder.
 */
#include "devsim/tavix_box.h"

#include "vbus/vbus.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace devsim {
namespace {

// A reply header is 7 bytes: start, class, status, a zero byte, 16-bit little-endian length,
// end-of-header; data, when present, is followed by end-of-data.
constexpr uint8_t kSOH = 0xA6, kEOH = 0xA7, kEOD = 0xA8;

// Little-endian 16-bit field at byte offset at; a field running past the end reads as 0, so a
// short request gets address 0 and length 0 instead of reading out of bounds.
unsigned u16(const std::vector<uint8_t>& d, size_t at) {
  return at + 1 < d.size() ? d[at] | (d[at + 1] << 8) : 0;
}

void put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

// Creates the memory for a device address as 64 KiB of zeros on first use, so every I2C or SSI
// address answers as if a device were there.
std::vector<uint8_t>& device_mem(std::map<int, std::vector<uint8_t>>& m, int dev) {
  auto& v = m[dev];
  if (v.empty()) v.assign(65536, 0);
  return v;
}

}  // namespace

// EEPROM and flash start erased (all 0xFF) and RAM zeroed; the header then fills the first 16
// EEPROM bytes.
TavixBoxSim::TavixBoxSim()
    : eeprom_(kEepromSize, 0xFF), ram_(kRamSize, 0), flash_(kFlashSize, 0xFF) {
  // A box that left the factory with a valid application of version 1.1.
  set_header(0xDEADBEEF, 0x11111111, 0x22222222, 0x00010001);
  // DSD transfers go to the aid on the selected side of the virtual bus: the bits driven,
  // padded with zeros to the whole transfer, make the frame, and its reply is what the
  // box clocks in. With no aid there the line reads back what was driven, then ones.
  dsd_ = [](const std::vector<uint8_t>& out, size_t total, std::vector<uint8_t>& in,
            uint16_t& status) {
    // Default answer is the driven bits followed by ones up to total; it stays when there is no
    // transfer, no aid, or the bus returns no bits.
    status = 0;
    in.assign(total, 1);
    for (size_t i = 0; i < out.size() && i < total; ++i) in[i] = out[i];
    if (total == 0 || !vbus_aid_present(vbus_selected_side())) return;
    std::vector<uint8_t> frame(total, 0), reply(total, 0);
    std::copy(out.begin(), out.begin() + static_cast<long>(std::min(out.size(), total)),
              frame.begin());
    // Reply bits at or past the returned count read as 1.
    const uint32_t n = vbus_transfer_bits(-1, static_cast<uint32_t>(total), frame.data(),
                                          reply.data(), reply.size());
    if (n == 0) return;
    for (size_t i = 0; i < total; ++i) in[i] = i < n ? reply[i] : 1;
  };
}

TavixBoxSim::~TavixBoxSim() { stop(); }

void TavixBoxSim::set_boot_mode(bool boot) {
  std::lock_guard<std::mutex> g(mu_);
  mode_ = boot ? 'B' : 'A';
}
uint8_t TavixBoxSim::mode() {
  std::lock_guard<std::mutex> g(mu_);
  return mode_;
}

void TavixBoxSim::set_header(uint32_t marker, uint32_t w1, uint32_t w2, uint32_t version) {
  std::lock_guard<std::mutex> g(mu_);
  const uint32_t w[4] = {marker, w1, w2, version};
  // Each word is stored low byte first: marker 0xDEADBEEF lands as EF BE AD DE in bytes 0 to 3,
  // version in bytes 12 to 15.
  for (int i = 0; i < 16; ++i) eeprom_[i] = static_cast<uint8_t>(w[i / 4] >> (8 * (i % 4)));
}

std::array<uint32_t, 4> TavixBoxSim::header() {
  std::lock_guard<std::mutex> g(mu_);
  std::array<uint32_t, 4> w{};
  for (int i = 0; i < 16; ++i) w[i / 4] |= static_cast<uint32_t>(eeprom_[i]) << (8 * (i % 4));
  return w;
}

// addr + len must lie within the flash size; eeprom below has the same precondition for its size.
std::vector<uint8_t> TavixBoxSim::flash(size_t addr, size_t len) {
  std::lock_guard<std::mutex> g(mu_);
  return {flash_.begin() + addr, flash_.begin() + addr + len};
}
std::vector<uint8_t> TavixBoxSim::eeprom(size_t addr, size_t len) {
  std::lock_guard<std::mutex> g(mu_);
  return {eeprom_.begin() + addr, eeprom_.begin() + addr + len};
}
std::array<uint8_t, 5> TavixBoxSim::mode_codes() {
  std::lock_guard<std::mutex> g(mu_);
  return codes_;
}
void TavixBoxSim::set_mode_codes(const std::array<uint8_t, 5>& c) {
  std::lock_guard<std::mutex> g(mu_);
  codes_ = c;
}
void TavixBoxSim::set_dsd_timing(uint16_t t) {
  std::lock_guard<std::mutex> g(mu_);
  dsd_timing_ = t;
}
void TavixBoxSim::set_dsd_params(uint8_t pullup_code, uint8_t setting) {
  std::lock_guard<std::mutex> g(mu_);
  dsd_pullup_ = pullup_code;
  dsd_setting_ = setting;
}
void TavixBoxSim::set_connected(bool c) {
  std::lock_guard<std::mutex> g(mu_);
  connected_ = c;
}
void TavixBoxSim::set_ssi_id(uint8_t id) {
  std::lock_guard<std::mutex> g(mu_);
  ssi_id_ = id;
}
void TavixBoxSim::set_dsd_responder(DsdResponder r) {
  std::lock_guard<std::mutex> g(mu_);
  dsd_ = std::move(r);
}
// Later 'R' reads return this byte with its low bit flipped; the stored byte itself stays as
// written.
void TavixBoxSim::corrupt_flash_readback(size_t addr) {
  std::lock_guard<std::mutex> g(mu_);
  corrupt_[addr] = true;
}
void TavixBoxSim::send_noise(const std::vector<uint8_t>& bytes) { write_raw(bytes); }

// cls 0 matches every class and cmd below 0 every command; the fault applies to count matching
// replies, and param is its delay, status or byte count depending on the kind.
void TavixBoxSim::inject(BoxFault f, uint8_t cls, int cmd, int count, int param) {
  std::lock_guard<std::mutex> g(mu_);
  faults_.push_back({f, cls, cmd, count, param});
}
void TavixBoxSim::clear_faults() {
  std::lock_guard<std::mutex> g(mu_);
  faults_.clear();
}

std::vector<BoxRequest> TavixBoxSim::requests() {
  std::lock_guard<std::mutex> g(mu_);
  return log_;
}
void TavixBoxSim::clear_requests() {
  std::lock_guard<std::mutex> g(mu_);
  log_.clear();
}
// cmd below 0 counts every logged request of the class.
int TavixBoxSim::count(uint8_t cls, int cmd) {
  std::lock_guard<std::mutex> g(mu_);
  int n = 0;
  for (const auto& r : log_)
    if (r.cls == cls && (cmd < 0 || r.cmd == cmd)) ++n;
  return n;
}

// Polls every 5 ms so the stop flag is seen promptly; buf carries bytes across reads because a
// frame can arrive in pieces.
void TavixBoxSim::run() {
  std::vector<uint8_t> buf;
  while (!stop_) {
    pollfd p{pty_.master(), POLLIN, 0};
    int r = poll(&p, 1, 5);
    if (r <= 0 || !(p.revents & POLLIN)) continue;
    uint8_t tmp[4096];
    ssize_t n = ::read(pty_.master(), tmp, sizeof tmp);
    if (n <= 0) continue;
    buf.insert(buf.end(), tmp, tmp + n);
    // Take whole frames; bytes before a start byte are line noise.
    for (;;) {
      size_t s = 0;
      while (s < buf.size() && buf[s] != kSOH) ++s;
      buf.erase(buf.begin(), buf.begin() + static_cast<long>(s));
      // The length sits in bytes 4 and 5, so nothing can be decided before 7 header bytes have
      // arrived.
      if (buf.size() < 7) break;
      const size_t len = buf[4] | (buf[5] << 8);
      // A frame with data carries len bytes plus one trailing end-of-data byte; an empty one is
      // the header alone. E.g. len 4 needs 7 + 4 + 1 = 12 bytes.
      const size_t need = len ? 7 + len + 1 : 7;
      if (buf.size() < need) break;
      BoxRequest req;
      req.cls = buf[1];
      req.cmd = buf[2];
      req.frame.assign(buf.begin(), buf.begin() + static_cast<long>(need));
      req.data.assign(buf.begin() + 7, buf.begin() + 7 + static_cast<long>(len));
      buf.erase(buf.begin(), buf.begin() + static_cast<long>(need));
      {
        std::lock_guard<std::mutex> g(mu_);
        // Logged before handling, so requests() also shows requests the box refuses or leaves
        // unanswered.
        log_.push_back(req);
      }
      handle(req);
    }
  }
}

// Faults match in injection order; the first match has its count lowered and is removed at zero.
// The caller holds mu_.
bool TavixBoxSim::take_fault(const BoxRequest& req, Fault& out) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if ((it->cls == 0 || it->cls == req.cls) && (it->cmd < 0 || it->cmd == req.cmd)) {
      out = *it;
      if (--it->count <= 0) faults_.erase(it);
      return true;
    }
  }
  return false;
}

// The fault is taken under the lock, but the reply is built and written outside it, so a Late
// fault's sleep does not block setters or inspectors.
void TavixBoxSim::answer(const BoxRequest& req, uint8_t status, const std::vector<uint8_t>& data) {
  Fault f{};
  bool faulty;
  {
    std::lock_guard<std::mutex> g(mu_);
    faulty = take_fault(req, f);
  }
  std::vector<uint8_t> d = data;
  uint8_t cls = req.cls, soh = kSOH, eoh = kEOH, eod = kEOD;
  size_t len_field = d.size();
  bool body = true;
  std::vector<uint8_t> pre;
  if (faulty) {
    switch (f.kind) {
      // Silence writes nothing at all for this request.
      case BoxFault::Silence: return;
      case BoxFault::Late:
        std::this_thread::sleep_for(std::chrono::milliseconds(f.param));
        break;
      case BoxFault::BadStart: soh = 0x00; break;
      // Class byte off by one, e.g. a reply to 'f' comes back as 'g'.
      case BoxFault::WrongClass: cls = static_cast<uint8_t>(cls + 1); break;
      case BoxFault::BadEndOfHeader: eoh = 0x00; break;
      case BoxFault::BadEndOfData: eod = 0x00; break;
      case BoxFault::Nak:
        // A bare refusal: given param as status (0xA0 when 0) and no data.
        status = f.param ? static_cast<uint8_t>(f.param) : 0xA0;
        d.clear();
        len_field = 0;
        break;
      // Keeps the data, so a refusing status arrives with a body.
      case BoxFault::NakWithData: status = 0xA0; break;
      // Header announces one byte more than is sent.
      case BoxFault::WrongLength: len_field = d.size() + 1; break;
      // Leading bytes of 0x55 before the start byte, param of them or 3 when 0.
      case BoxFault::Noise: pre.assign(static_cast<size_t>(f.param ? f.param : 3), 0x55); break;
      // Header only, though its length still announces the data.
      case BoxFault::Truncated: body = false; break;
    }
  }
  std::vector<uint8_t> out = pre;
  out.push_back(soh);
  out.push_back(cls);
  out.push_back(status);
  out.push_back(0);
  put16(out, static_cast<unsigned>(len_field));
  out.push_back(eoh);
  // An empty reply is the header alone, with no end-of-data byte, matching how run frames a
  // zero-length request.
  if (body && !d.empty()) {
    out.insert(out.end(), d.begin(), d.end());
    out.push_back(eod);
  }
  write_raw(out);
}

void TavixBoxSim::handle(const BoxRequest& req) {
  const auto& d = req.data;
  std::vector<uint8_t> out;
  uint8_t status = 0;
  auto in_range = [](size_t a, size_t n, size_t size) { return a + n <= size; };
  {
    std::lock_guard<std::mutex> g(mu_);
    const bool boot = mode_ == 'B';
    switch (req.cls) {
      case 'e':
        // Answers the current mode byte ('A' or 'B', as set_boot_mode sets it) followed by mode2_.
        out = {mode_, mode2_};
        break;
      case 'f': {
        // Class 'f' works only in boot mode; in 'A' every command is refused.
        if (!boot) {
          status = 0xA0;
          break;
        }
        const size_t addr = u16(d, 0);
        switch (req.cmd) {
          case 'E':
            // Erase works on whole 256-byte pages: address 0x0100 is accepted, 0x0180 refused.
            if (addr % 256 == 0 && in_range(addr, 256, kFlashSize))
              std::fill(flash_.begin() + addr, flash_.begin() + addr + 256, 0xFF);
            else
              status = 0xA0;
            break;
          case 'W':
            // A write is 2 address bytes plus exactly 256 data bytes, ANDed into flash, so
            // unerased data only loses bits: 0xF0 written over 0x3C leaves 0x30.
            if (d.size() == 258 && in_range(addr, 256, kFlashSize))
              for (size_t i = 0; i < 256; ++i) flash_[addr + i] &= d[2 + i];  // flash: 1 -> 0 only
            else
              status = 0xA0;
            break;
          case 'R': {
            const size_t n = u16(d, 2);
            if (!in_range(addr, n, kFlashSize)) {
              status = 0xA0;
              break;
            }
            out.assign(flash_.begin() + addr, flash_.begin() + addr + n);
            // Bytes marked by corrupt_flash_readback come back with the low bit flipped.
            for (size_t i = 0; i < n; ++i)
              if (corrupt_.count(addr + i)) out[i] ^= 0x01;
            break;
          }
          case 'r': {
            const size_t n = u16(d, 2);
            if (in_range(addr, n, kEepromSize))
              out.assign(eeprom_.begin() + addr, eeprom_.begin() + addr + n);
            else
              status = 0xA0;
            break;
          }
          case 'w': {
            const size_t n = u16(d, 2);
            if (in_range(addr, n, kEepromSize) && d.size() == 4 + n)
              std::copy(d.begin() + 4, d.end(), eeprom_.begin() + addr);
            else
              status = 0xA0;
            break;
          }
          // Leaves the boot loader only when EEPROM bytes 0 to 3 hold 0xDEADBEEF as set_header
          // stores it; otherwise the mode stays 'B'.
          case 'A': {
            const uint32_t marker = eeprom_[0] | (eeprom_[1] << 8) | (eeprom_[2] << 16) |
                                    (static_cast<uint32_t>(eeprom_[3]) << 24);
            if (marker == 0xDEADBEEF)
              mode_ = 'A';
            else
              status = 0xA0;
            break;
          }
          default: status = 0xA0;
        }
        break;
      }
      case 'i':
        // Mode codes are exactly 5 bytes; a first byte of 0 or 1 also selects the virtual bus side
        // that DSD transfers use.
        if (d.size() == 5) {
          std::copy(d.begin(), d.end(), codes_.begin());
          if (d[0] <= 1) vbus_select_side(d[0]);  // the drivers put the side in the mode
        } else
          status = 0xA0;
        break;
      case 'j':
        out.assign(codes_.begin(), codes_.end());
        break;
      case 'k':
      case 'm': {
        // 'k' and 'l' reach EEPROM, 'm' and 'n' RAM, each with a 2-byte address then a 2-byte
        // length; writes need exactly 4 + n bytes.
        auto& mem = req.cls == 'k' ? eeprom_ : ram_;
        const size_t a = u16(d, 0), n = u16(d, 2);
        if (in_range(a, n, mem.size()))
          out.assign(mem.begin() + a, mem.begin() + a + n);
        else
          status = 0xA0;
        break;
      }
      case 'l':
      case 'n': {
        auto& mem = req.cls == 'l' ? eeprom_ : ram_;
        const size_t a = u16(d, 0), n = u16(d, 2);
        if (in_range(a, n, mem.size()) && d.size() == 4 + n)
          std::copy(d.begin() + 4, d.end(), mem.begin() + a);
        else
          status = 0xA0;
        break;
      }
      case 'o':
        break;
      case 'x':
        switch (req.cmd) {
          // Command 0 restores pullup 1 and setting 0.
          case 0: dsd_pullup_ = 1; dsd_setting_ = 0; break;
          case 1:
            if (d.size() == 2) {
              dsd_pullup_ = d[0];
              dsd_setting_ = d[1];
            } else {
              status = 0xA0;
            }
            break;
          case 2: out = {dsd_pullup_, dsd_setting_}; break;
          case 3: break;
          case 10: {
            // Bytes 0 and 1 give the bits to drive, byte 2 is not read here, bytes 3 and 4 the
            // bits to clock, then the driven bits packed most significant first. E.g. 10 bits need
            // (10 + 7) / 8 = 2 bytes, so d is 7 bytes.
            const size_t n_out = u16(d, 0), total = u16(d, 3);
            if (d.size() != 5 + (n_out + 7) / 8 || total < n_out) {
              status = 0xA0;
              break;
            }
            std::vector<uint8_t> bits(n_out), in;
            for (size_t i = 0; i < n_out; ++i) bits[i] = (d[5 + i / 8] >> (7 - i % 8)) & 1;
            uint16_t st = 0;
            if (dsd_) dsd_(bits, total, in, st);
            // Responder output is padded with ones to total, packed most significant bit first,
            // and followed by its 16-bit status.
            in.resize(total, 1);
            out.assign((total + 7) / 8, 0);
            for (size_t i = 0; i < total; ++i)
              if (in[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
            put16(out, st);
            break;
          }
          case 11: put16(out, dsd_timing_); break;
          case 12: if (d.size() != 2) status = 0xA0; break;
          case 13: out = {static_cast<uint8_t>(connected_ ? 1 : 0)}; break;
          default: status = 0xA0;
        }
        break;
      case 'z':
        switch (req.cmd) {
          // Command 0 restores the three I2C parameters to 0, 1, 0; command 1 sets all three at
          // once.
          case 0: i2c_params_ = {0, 1, 0}; break;
          case 1:
            if (d.size() == 3)
              i2c_params_ = {d[0], d[1], d[2]};
            else
              status = 0xA0;
            break;
          case 2: out.assign(i2c_params_.begin(), i2c_params_.end()); break;
          case 3: break;
          case 10: {  // plain transfer: from/to the device's memory at 0
            if (d.size() < 3) { status = 0xA0; break; }
            // The address byte without its low bit picks the device and the low bit set means
            // read; plain transfers start at offset 0, and n is at most 65535, so it always fits
            // the 64 KiB memory.
            auto& mem = device_mem(i2c_mem_, d[0] >> 1);
            const size_t n = u16(d, 1);
            if (d[0] & 1)
              out.assign(mem.begin(), mem.begin() + n);
            else if (d.size() == 3 + n)
              std::copy(d.begin() + 3, d.end(), mem.begin());
            else
              status = 0xA0;
            break;
          }
          case 11: {
            if (d.size() < 5) { status = 0xA0; break; }
            auto& mem = device_mem(i2c_mem_, d[0] >> 1);
            // Adds a 16-bit register address (bytes 1 and 2) and length (bytes 3 and 4) ahead of
            // the data.
            const size_t a = u16(d, 1), n = u16(d, 3);
            if (!in_range(a, n, mem.size())) { status = 0xA0; break; }
            if (d[0] & 1)
              out.assign(mem.begin() + a, mem.begin() + a + n);
            else if (d.size() == 5 + n)
              std::copy(d.begin() + 5, d.end(), mem.begin() + a);
            else
              status = 0xA0;
            break;
          }
          case 12: {
            if (d.size() < 6) { status = 0xA0; break; }
            auto& mem = device_mem(ssi_mem_, d[0] >> 1);
            const size_t a = u16(d, 2), n = u16(d, 4);
            // d[1] picks the operation: 5 answers the ID, 1 reads (read bit set), 2 writes (read
            // bit clear, exactly 6 + n bytes); anything else is refused.
            if (d[1] == 5) {
              out = {ssi_id_};
            } else if (d[1] == 1 && (d[0] & 1) && in_range(a, n, mem.size())) {
              out.assign(mem.begin() + a, mem.begin() + a + n);
            } else if (d[1] == 2 && !(d[0] & 1) && in_range(a, n, mem.size()) &&
                       d.size() == 6 + n) {
              std::copy(d.begin() + 6, d.end(), mem.begin() + a);
            } else {
              status = 0xA0;
            }
            break;
          }
          default: status = 0xA0;
        }
        break;
      default:
        status = 0xA0;
    }
  }
  // Any refusal (status 0xA0 here) drops the data, so the reply is a bare header.
  if (status) out.clear();
  answer(req, status, out);
}

}  // namespace devsim
