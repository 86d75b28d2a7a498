// Exported functions: each is one or two box commands inside a trace entry and exit.
#include <cmath>
#include <cstring>
#include <new>

#include "link.h"

using namespace tavix;

namespace {

// Class bytes, sent as the second byte of each request frame. read_answer also requires the answer
// to carry the same class byte, so an export's class must match the one its answer comes back
// with.
constexpr uint8_t kQuery = 'e', kSetMode = 'i', kGetMode = 'j', kReadEE = 'k', kWriteEE = 'l',
                  kReadRAM = 'm', kWriteRAM = 'n', kTest = 'o', kDSD = 'x', kBus = 'z';

// Pairs trace_enter with trace_exit around an export. It has no destructor, so every return path
// must pass its result through done. Otherwise the trace nesting level in link() stays one too
// deep, and later trace lines are indented wrongly.
struct Scope {
  const char* name;
  explicit Scope(const char* n) : name(n) { trace_enter(n); }
  int done(int r) { return trace_exit(name, r); }
};

// Turns millivolts into the box's one-byte voltage code, rounding to the nearest 9.57 mV step by
// adding half a step before truncating. For 1300 mV: 1304.785 / 9.57 = 136.3, so code 136. The
// input is read as unsigned 16-bit, so -5 becomes 65531 and is clamped like any value above 2430:
// 2434.785 / 9.57 = 254.4, so code 254.
uint8_t mv_to_code(int16_t mv) {
  unsigned v = static_cast<uint16_t>(mv);
  if (v > 2430) v = 2430;
  return static_cast<uint8_t>(std::trunc((v + 4.785) / 9.57));
}
// Reverse of mv_to_code, with no rounding. Code 136 gives trunc(1301.52) = 1301 mV and 73 gives
// 698, so a set-then-get round trip need not return the value that was set.
int16_t code_to_mv(uint8_t code) { return static_cast<int16_t>(std::trunc(code * 9.57)); }

// Each band of inputs picks one of the four resistances code_to_ohms returns. The bands are
// half-open: 1799 gives 3 and 1800 gives 2; 5699 gives 2 and 5700 gives 1; 17999 gives 1 and 18000
// gives 0.
uint8_t ohms_to_code(uint16_t ohms) {
  if (ohms < 1800) return 3;
  if (ohms < 5700) return 2;
  if (ohms < 18000) return 1;
  return 0;
}
// Codes 3 and above all read as 1000 ohms, so an unexpected code from the box is not reported as
// an error.
uint16_t code_to_ohms(uint8_t code) {
  switch (code) {
    case 0: return 33000;
    case 1: return 10000;
    case 2: return 3300;
    default: return 1000;
  }
}

// One command with optional request data and no answer data. With expected 0, read_answer rejects
// an answer whose length field is not zero, unless that answer is a NAK.
int simple(const char* name, uint8_t cls, uint8_t cmd, std::vector<uint8_t> data = {}) {
  Scope s(name);
  std::vector<uint8_t> out;
  return s.done(exchange(cls, cmd, data, out, 0));
}

// Shared by the EEPROM and RAM reads. The request holds the 16-bit address and length under
// command 0, and the answer must carry exactly length bytes. These are copied to buffer only on
// success, so a failed read leaves the buffer untouched.
int mem_read(const char* name, uint8_t cls, int address, int length, uint8_t* buffer) {
  Scope s(name);
  // Length must fit the 16-bit length field. A null buffer is accepted only for a zero-length
  // read.
  if (length < 0 || length > 0xFFFF || (length > 0 && !buffer)) return s.done(errTavixParam);
  std::vector<uint8_t> req, out;
  // put16 writes the low 16 bits little-endian, so address 0x0102 goes out as 02 01.
  put16(req, address);
  put16(req, length);
  int r = exchange(cls, 0, req, out, static_cast<size_t>(length));
  if (r == noError && length > 0) std::memcpy(buffer, out.data(), static_cast<size_t>(length));
  return s.done(r);
}

// Write counterpart of mem_read. The frame's data length is the 4 header bytes plus the payload,
// hence the limit of 0xFFFF - 4. Example: 3 bytes to 0x0102 send data 02 01 03 00 09 08 07 with a
// frame length of 7.
int mem_write(const char* name, uint8_t cls, int address, int length, const uint8_t* data) {
  Scope s(name);
  if (length < 0 || length > 0xFFFF - 4 || (length > 0 && !data)) return s.done(errTavixParam);
  std::vector<uint8_t> req, out;
  req.reserve(4 + static_cast<size_t>(length));
  put16(req, address);
  put16(req, length);
  req.insert(req.end(), data, data + length);
  return s.done(exchange(cls, 0, req, out, 0));
}

// Appends n one-byte bits to out, most significant bit first, and zero-pads the last byte. The
// sixteen bits of 0xA55A become A5 5A, and twenty ones become FF FF F0. Bits are ORed in, so this
// relies on the resize having zeroed the new bytes.
void pack_bits(const uint8_t* bits, size_t n, std::vector<uint8_t>& out) {
  size_t base = out.size();
  out.resize(base + (n + 7) / 8, 0);
  for (size_t i = 0; i < n; ++i)
    if (bits[i]) out[base + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
}

// Every entry must be 0 or 1. Callers check this before any traffic, so a bad array sends nothing.
bool bits_valid(const uint8_t* bits, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bits[i] > 1) return false;
  return true;
}

// Answer time-out in ms for a bit transfer: the default 500 ms plus the time for total bits at
// dsd_timing. Dividing by 667 is about multiplying by 1.5 us per unit, as in Tavix_DSDGetTiming's
// trace. With 80 bits and timing 20: 1600 / 667 = 2, so 502 ms. A dsd_timing still at its initial
// 0 gives just 500.
int transfer_timeout(size_t total) {
  return static_cast<int>(total * link().dsd_timing / 667 + 500);
}

// Plain transfer (command 10): address byte, 16-bit length, data when writing. A read
// carries the number of bytes it wants in the length field.
int i2c_write_read(int device, bool read, const uint8_t* wdata, uint8_t* rbuf, int len) {
  Scope s("Tavix_I2CWriteRead");
  std::vector<uint8_t> req, out;
  // The device address is shifted up and the read flag goes in bit 0: device 0x50 gives A0 for a
  // write and A1 for a read. The cast keeps only the low 8 bits.
  req.push_back(static_cast<uint8_t>((device << 1) | (read ? 1 : 0)));
  put16(req, len);
  if (!read && len) req.insert(req.end(), wdata, wdata + len);
  // Waits the transfer_delay set by Tavix_SetParams before each bus transfer. Tavix_Init resets it
  // to 0, and then precise_delay returns at once.
  precise_delay(link().transfer_delay);
  int r = exchange(kBus, 10, req, out, read ? static_cast<size_t>(len) : 0);
  if (r == noError && read && len > 0) std::memcpy(rbuf, out.data(), static_cast<size_t>(len));
  return s.done(r);
}

// Memory transfer (command 11): address byte, 16-bit memory address, 16-bit length, data.
int i2c_mem_write_read(int device, bool read, int mem, const uint8_t* wdata, uint8_t* rbuf,
                       int len) {
  Scope s("Tavix_I2CMemoryWriteRead");
  std::vector<uint8_t> req, out;
  req.push_back(static_cast<uint8_t>((device << 1) | (read ? 1 : 0)));
  put16(req, mem);
  put16(req, len);
  if (!read && len) req.insert(req.end(), wdata, wdata + len);
  precise_delay(link().transfer_delay);
  int r = exchange(kBus, 11, req, out, read ? static_cast<size_t>(len) : 0);
  if (r == noError && read && len > 0) std::memcpy(rbuf, out.data(), static_cast<size_t>(len));
  return s.done(r);
}

// True when length fits room and a pointer is given, unless nothing is transferred. Reads use the
// full 16-bit range; writes pass room reduced by the header bytes their request puts before the
// data.
bool len_ok(int length, const void* p, int room = 0xFFFF) {
  return length >= 0 && length <= room && (length == 0 || p != nullptr);
}

}  // namespace

// Hook and context are kept in link() for every later trace line. A null hook sends lines back to
// stderr.
TAVIX_API int Tavix_SetLogHook(TavixLogHook hook, void* context) {
  link().hook = hook;
  link().hook_ctx = context;
  return noError;
}

// Each of the four low bits sets one switch. Each call overwrites all four, so callers pass the
// full set every time.
TAVIX_API int Tavix_SetDebugFlags(int flags) {
  Link& l = link();
  l.trace = flags & 1;
  l.timing = flags & 2;
  l.extra_check = flags & 4;
  l.report_fail = flags & 8;
  return noError;
}

// Looks the port up without opening it. port may be null when only the result is wanted.
TAVIX_API int Tavix_CommGetPort(int16_t* port) {
  int com = find_port();
  if (com < 0) return errTavixComm;
  if (port) *port = static_cast<int16_t>(com);
  return noError;
}

// With no open port close_port does nothing, so repeated calls also return noError.
TAVIX_API int Tavix_Close(void) {
  Scope s("Tavix_Close");
  close_port();
  return s.done(noError);
}

// Both outputs are optional and are set only on success. Tavix_Init uses the first byte to choose
// the boot path when it is 'B'.
TAVIX_API int Tavix_Query(uint8_t* mode, uint8_t* second) {
  Scope s("Tavix_Query");
  std::vector<uint8_t> out;
  int r = exchange(kQuery, 0, {}, out, 2);
  if (r == noError) {
    if (mode) *mode = out[0];
    if (second) *second = out[1];
  }
  return s.done(r);
}

// Opens the port and queries the mode. When the box answers 'B', it runs the flash update, retried
// once, and then starts the application. A failed update or start closes the port, so later
// exchanges cannot reach the box until Init succeeds again.
TAVIX_API int Tavix_Init(void) {
  Scope s("Tavix_Init");
  Link& l = link();
  if (open_port() != noError) return s.done(errTavixOpen);
  uint8_t mode = 0, second = 0;
  int r = Tavix_Query(&mode, &second);
  if (r != noError) return s.done(r);
  // Any other mode needs no further step here.
  if (mode == 'B') {
    r = boot_update_app_flash();
    // boot_update_app_flash returns noError without flashing when no image is usable. boot_run_app
    // then still runs and succeeds only if the header already marks a valid application.
    if (r != noError) r = boot_update_app_flash();
    if (r != noError) {
      close_port();
    } else {
      r = boot_run_app();
      if (r != noError) close_port();
    }
  }
  // Reset on every path, including failures.
  l.transfer_delay = 0;
  return s.done(r);
}

TAVIX_API int Tavix_GetStatus(TavixStatus* status) {
  Scope s("Tavix_Status");
  if (!status) return s.done(errTavixParam);
  std::vector<uint8_t> q;
  // The mode query and the EEPROM header read both run, whatever the other returns. Each fills its
  // own fields only on success, so a partial result still carries what did arrive.
  int qr = exchange(kQuery, 0, {}, q, 2);
  uint8_t hdr[16];
  int r = Tavix_ReadEEPROM(0, 16, hdr);
  if (qr == noError) {
    status->mode = q[0];
    status->mode2 = q[1];
  }
  if (r == noError) {
    // Header words are little-endian. Bytes 0..3 hold the marker that update.cpp checks, and bytes
    // 12..15 hold the version it writes.
    status->header_word1 = get32(hdr + 4);
    status->header_word2 = get32(hdr + 8);
    status->app_version = get32(hdr + 12);
  }
  // A failed mode query leaves the status incomplete: it is never answered as success.
  return s.done(qr != noError ? qr : r);
}

TAVIX_API int Tavix_GetParams(TavixParams* p) {
  Scope s("Tavix_GetParams");
  if (!p) return s.done(errTavixParam);
  std::vector<uint8_t> out;
  int r = exchange(kGetMode, 0, {}, out, 5);
  if (r == noError) {
    p->mode = out[0];
    p->voltage1_mv = code_to_mv(out[1]);
    p->voltage2_mv = code_to_mv(out[2]);
    p->voltage3_mv = code_to_mv(out[3]);
    p->voltage4_mv = code_to_mv(out[4]);
    // The delay is host-side state kept in link(); it is not read from the box.
    p->transfer_delay_ms = static_cast<int16_t>(link().transfer_delay);
  }
  return s.done(r);
}

TAVIX_API int Tavix_SetParams(const TavixParams* p) {
  Scope s("Tavix_SetParams");
  if (!p) return s.done(errTavixParam);
  // Stored before the exchange, so it applies to later transfers even if the box refuses the new
  // settings.
  link().transfer_delay = static_cast<uint16_t>(p->transfer_delay_ms);
  // mode keeps only its low byte, so 0x102 is sent as 2.
  std::vector<uint8_t> req = {static_cast<uint8_t>(p->mode & 0xFF), mv_to_code(p->voltage1_mv),
                              mv_to_code(p->voltage2_mv), mv_to_code(p->voltage3_mv),
                              mv_to_code(p->voltage4_mv)};
  std::vector<uint8_t> out;
  return s.done(exchange(kSetMode, 0, req, out, 0));
}

TAVIX_API int Tavix_ReadEEPROM(int address, int length, uint8_t* buffer) {
  return mem_read("Tavix_ReadEEPROM", kReadEE, address, length, buffer);
}
TAVIX_API int Tavix_WriteEEPROM(int address, int length, const uint8_t* data) {
  return mem_write("Tavix_WriteEEPROM", kWriteEE, address, length, data);
}
TAVIX_API int Tavix_ReadRAM(int address, int length, uint8_t* buffer) {
  return mem_read("Tavix_ReadRAM", kReadRAM, address, length, buffer);
}
TAVIX_API int Tavix_WriteRAM(int address, int length, const uint8_t* data) {
  return mem_write("Tavix_WriteRAM", kWriteRAM, address, length, data);
}
TAVIX_API int Tavix_TestMode(void) { return simple("Tavix_TestMode", kTest, 0); }

// DSD interface.

TAVIX_API int Tavix_DSDSetParamDefaults(void) {
  return simple("Tavix_DSDSetParamDefaults", kDSD, 0);
}
TAVIX_API int Tavix_DSDInit(void) { return simple("Tavix_DSDInit", kDSD, 3); }

TAVIX_API int Tavix_DSDSetParams(const TavixDSDParams* p) {
  // Checked before simple, so a null pointer returns errTavixParam with no trace lines.
  if (!p) return errTavixParam;
  return simple("Tavix_DSDSetParams", kDSD, 1,
                {ohms_to_code(p->pullup_ohms), static_cast<uint8_t>(p->setting2 & 0xFF)});
}

TAVIX_API int Tavix_DSDGetParams(TavixDSDParams* p) {
  Scope s("Tavix_DSDGetParams");
  if (!p) return s.done(errTavixParam);
  std::vector<uint8_t> out;
  int r = exchange(kDSD, 2, {}, out, 2);
  if (r == noError) {
    p->pullup_ohms = code_to_ohms(out[0]);
    p->setting2 = out[1];
  }
  return s.done(r);
}

TAVIX_API int Tavix_DSDRead(const uint8_t* out_bits, int n_out_in, uint8_t* in_bits, int n_in_in,
                            uint16_t* status) {
  Scope s("Tavix_DSDRead");
  // Counts pass through uint16_t, so only their low 16 bits are used.
  const size_t n_out = static_cast<uint16_t>(n_out_in);
  const size_t n_in = static_cast<uint16_t>(n_in_in);
  const size_t total = n_out + n_in;
  // The answer carries total bits and all of them are unpacked into in_bits, so it needs room for
  // n_out + n_in entries.
  if ((n_out && !out_bits) || (total && !in_bits) || !status) return s.done(errTavixParam);
  std::vector<uint8_t> req, out;
  try {
    // Reserving first turns an allocation failure into errTavixOutOfMemory before anything is
    // sent.
    req.reserve((n_out + 7) / 8 + 6);
    out.reserve((total + 7) / 8 + 2);
  } catch (const std::bad_alloc&) {
    return s.done(errTavixOutOfMemory);
  }
  if (!bits_valid(out_bits, n_out)) return s.done(errTavixParam);
  // Request layout: n_out as 16 bits, its low byte again, total as 16 bits, then the packed out
  // bits. For 16 out and 64 in this gives 16 0 16 80 0 A5 5A.
  put16(req, static_cast<unsigned>(n_out));
  req.push_back(static_cast<uint8_t>(n_out & 0xFF));
  put16(req, static_cast<unsigned>(total));
  pack_bits(out_bits, n_out, req);
  precise_delay(link().transfer_delay);
  const size_t packed = (total + 7) / 8;
  // The answer is total bits packed MSB first, followed by a little-endian 16-bit status.
  // transfer_timeout lengthens the wait with the bit count.
  int r = exchange(kDSD, 10, req, out, packed + 2, transfer_timeout(total));
  if (r == noError) {
    // Outputs are written only on success, so a failed read leaves in_bits and status as they
    // were.
    for (size_t i = 0; i < total; ++i) in_bits[i] = (out[i / 8] >> (7 - i % 8)) & 1;
    *status = static_cast<uint16_t>(out[packed] | (out[packed + 1] << 8));
  }
  return s.done(r);
}

// Unlike Tavix_DSDRead, all n + extra bits come from the caller and are checked and sent. The
// first field carries the total and the third byte the low byte of n. With n 12 and extra 8, all
// ones, the data is 20 0 12 20 0 FF FF F0. Only the status is taken from the answer.
TAVIX_API int Tavix_DSDWrite(const uint8_t* bits, int n_in, int extra_in, uint16_t* status) {
  Scope s("Tavix_DSDWrite");
  const size_t n = static_cast<uint16_t>(n_in);
  const size_t total = n + static_cast<uint16_t>(extra_in);
  if ((total && !bits) || !status) return s.done(errTavixParam);
  std::vector<uint8_t> req, out;
  try {
    req.reserve((total + 7) / 8 + 6);
    out.reserve((total + 7) / 8 + 2);
  } catch (const std::bad_alloc&) {
    return s.done(errTavixOutOfMemory);
  }
  if (!bits_valid(bits, total)) return s.done(errTavixParam);
  put16(req, static_cast<unsigned>(total));
  req.push_back(static_cast<uint8_t>(n & 0xFF));
  put16(req, static_cast<unsigned>(total));
  pack_bits(bits, total, req);
  precise_delay(link().transfer_delay);
  const size_t packed = (total + 7) / 8;
  int r = exchange(kDSD, 10, req, out, packed + 2, transfer_timeout(total));
  if (r == noError) *status = static_cast<uint16_t>(out[packed] | (out[packed + 1] << 8));
  return s.done(r);
}

// Reads the box's timing unit, stores it in link() for transfer_timeout, and traces it.
TAVIX_API int Tavix_DSDGetTiming(uint16_t* timing) {
  Scope s("Tavix_DSDGetTiming");
  if (!timing) return s.done(errTavixParam);
  std::vector<uint8_t> out;
  precise_delay(link().transfer_delay);
  const int r = exchange(kDSD, 11, {}, out, 2);
  if (r == noError) *timing = static_cast<uint16_t>(out[0] | (out[1] << 8));
  // Read back from the caller's variable even when the exchange failed. In that case the stored
  // timing and the check below use whatever the caller passed in: 33 keeps the exchange's own
  // error, while 0 gives errTavixTaskFailure.
  const uint16_t t = *timing;
  link().dsd_timing = t;
  trace_text("DSD timing value %u (%.1f us per bit)", t, t * 1.5);
  // A timing of 0 is unusable, whatever the exchange answered.
  return s.done(t == 0 ? errTavixTaskFailure : r);
}

// Sent little-endian, using only the low 16 bits. dsd_timing in link() is not changed here; only
// Tavix_DSDGetTiming sets it.
TAVIX_API int Tavix_DSDSetTiming(int timing) {
  return simple("Tavix_DSDSetTiming", kDSD, 12,
                {static_cast<uint8_t>(timing & 0xFF), static_cast<uint8_t>((timing >> 8) & 0xFF)});
}

// Any nonzero byte from the box is reported as 1. The trace name differs from the export's name.
TAVIX_API int Tavix_DSDConnectionStatus(uint8_t* connected) {
  Scope s("Tavix_ConnectionStatus");
  if (!connected) return s.done(errTavixParam);
  std::vector<uint8_t> out;
  precise_delay(link().transfer_delay);
  int r = exchange(kDSD, 13, {}, out, 1);
  if (r == noError) *connected = out[0] != 0 ? 1 : 0;
  return s.done(r);
}

// I2C buses.

TAVIX_API int Tavix_I2CSetParamDefaults(void) {
  return simple("Tavix_I2CSetParamDefaults", kBus, 0);
}
TAVIX_API int Tavix_I2CInit(void) { return simple("Tavix_I2CInit", kBus, 3); }

TAVIX_API int Tavix_I2CSetParams(const TavixI2CParams* p) {
  if (!p) return errTavixParam;
  return simple("Tavix_I2CSetParams", kBus, 1,
                {static_cast<uint8_t>(p->setting1 & 0xFF), ohms_to_code(p->pullup_ohms),
                 static_cast<uint8_t>(p->setting3 & 0xFF)});
}

TAVIX_API int Tavix_I2CGetParams(TavixI2CParams* p) {
  Scope s("Tavix_I2CGetParams");
  if (!p) return s.done(errTavixParam);
  std::vector<uint8_t> out;
  int r = exchange(kBus, 2, {}, out, 3);
  if (r == noError) {
    p->setting1 = out[0];
    p->pullup_ohms = code_to_ohms(out[1]);
    p->setting3 = out[2];
  }
  return s.done(r);
}

TAVIX_API int Tavix_I2CWrite(int device, const uint8_t* data, int length) {
  Scope s("Tavix_I2CWrite");
  // The limit leaves room for the address byte and the 16-bit length in front of the data.
  if (!len_ok(length, data, 0xFFFF - 3)) return s.done(errTavixParam);
  return s.done(i2c_write_read(device, false, data, nullptr, length));
}

TAVIX_API int Tavix_I2CRead(int device, uint8_t* buffer, int length) {
  Scope s("Tavix_I2CRead");
  if (!len_ok(length, buffer)) return s.done(errTavixParam);
  return s.done(i2c_write_read(device, true, nullptr, buffer, length));
}

TAVIX_API int Tavix_I2CMemoryWrite(int device, int address, const uint8_t* data, int length) {
  Scope s("Tavix_I2CMemoryWrite");
  // The limit leaves room for the address byte plus two 16-bit fields.
  if (!len_ok(length, data, 0xFFFF - 5)) return s.done(errTavixParam);
  return s.done(i2c_mem_write_read(device, false, address, data, nullptr, length));
}

TAVIX_API int Tavix_I2CMemoryRead(int device, int address, uint8_t* buffer, int length) {
  Scope s("Tavix_I2CMemoryRead");
  if (!len_ok(length, buffer)) return s.done(errTavixParam);
  return s.done(i2c_mem_write_read(device, true, address, nullptr, buffer, length));
}

// SSI bus (no transfer delay).

TAVIX_API int Tavix_SSIMemoryWrite(int device, int address, const uint8_t* data, int length) {
  Scope s("Tavix_SSIMemoryWrite");
  // The limit leaves room for six header bytes: device, operation, 16-bit address and 16-bit
  // length.
  if (!len_ok(length, data, 0xFFFF - 6)) return s.done(errTavixParam);
  // Device is shifted up with bit 0 clear for writing. The second byte selects the operation under
  // command 12: 2 here, 1 for the read and 5 for the ID. Unlike the I2C calls, no transfer delay
  // is waited.
  std::vector<uint8_t> req = {static_cast<uint8_t>(device << 1), 2}, out;
  put16(req, address);
  put16(req, length);
  if (length) req.insert(req.end(), data, data + length);
  return s.done(exchange(kBus, 12, req, out, 0));
}

TAVIX_API int Tavix_SSIMemoryRead(int device, int address, uint8_t* buffer, int length) {
  Scope s("Tavix_SSIMemoryRead");
  if (!len_ok(length, buffer)) return s.done(errTavixParam);
  std::vector<uint8_t> req = {static_cast<uint8_t>((device << 1) | 1), 1}, out;
  put16(req, address);
  put16(req, length);
  int r = exchange(kBus, 12, req, out, static_cast<size_t>(length));
  if (r == noError && length) std::memcpy(buffer, out.data(), static_cast<size_t>(length));
  return s.done(r);
}

TAVIX_API int Tavix_SSIGetID(int device, uint8_t* id) {
  Scope s("Tavix_SSIGetID");
  if (!id) return s.done(errTavixParam);
  // Requests address 0 with length 2, yet expects a one-byte answer, and only that byte is
  // returned.
  std::vector<uint8_t> req = {static_cast<uint8_t>((device << 1) | 1), 5}, out;
  put16(req, 0);
  put16(req, 2);
  int r = exchange(kBus, 12, req, out, 1);
  if (r == noError) *id = out[0];
  return s.done(r);
}
