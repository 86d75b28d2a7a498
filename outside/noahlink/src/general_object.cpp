#include "general_object.h"

#include <unistd.h>

#include <cstdio>

#include "aid_route.h"

namespace noahlink {

namespace {

// Produces uppercase hex bytes separated by single spaces, e.g. {0x01, 0xA0} gives "01 A0". The
// 4-byte buffer fits " XX" plus the NUL.
std::string hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    s += b;
  }
  return s;
}

std::string hex(const std::vector<uint8_t>& v) { return hex(v.data(), v.size()); }

// A missing array, or one without data, gives an empty vector.
std::vector<uint8_t> bytes_of(const ByteArray* a) {
  const uint8_t* d = com::array_data(a);
  return d ? std::vector<uint8_t>(d, d + com::array_size(a)) : std::vector<uint8_t>{};
}

ByteArray* new_array(const std::vector<uint8_t>& v) {
  return com::array_from(v.data(), static_cast<uint32_t>(v.size()));
}

std::string text(const char* s) { return s ? s : ""; }

// A null or empty path counts as unreadable. Otherwise the answer comes from access() with R_OK.
bool readable(const char* path) { return path && path[0] && ::access(path, R_OK) == 0; }

// XOR of the data taken as 24-bit big-endian words, with a short last word padded with zeros. For
// example, 01 02 03 04 gives 0x010203 ^ 0x040000 = 0x050203.
int32_t fixed_checksum(const std::vector<uint8_t>& d) {
  uint32_t sum = 0;
  for (size_t i = 0; i < d.size(); i += 3) {
    uint32_t w = uint32_t(d[i]) << 16;
    if (i + 1 < d.size()) w |= uint32_t(d[i + 1]) << 8;
    if (i + 2 < d.size()) w |= d[i + 2];
    sum ^= w;
  }
  return static_cast<int32_t>(sum);
}

}  // namespace

// Each object owns one connection point, for the events interface only.
GeneralObject::GeneralObject() : events_(com::ConnectionPoint::create(DIID_IGeneralEvents)) {}

// Drops the connected sinks so that none is called after the object is gone.
GeneralObject::~GeneralObject() { events_->clear(); }

// Aggregation is refused, and without a NOAHlink box on the virtual bus creation fails as if no
// NOAHlink were installed.
HRESULT GeneralObject::create(com::IUnknown* outer, const com::GUID& iid, void** out) {
  if (outer) return com::CLASS_E_NOAGGREGATION;
  if (!box_present()) return com::CLASS_E_CLASSNOTAVAILABLE;  // no NOAHlink connected
  auto* object = new GeneralObject();
  object->AddRef();
  // Events reach the object only once it holds a reference of its own: the event thread
  // takes and drops references of the objects it delivers to.
  Device::get().add_object(object);
  // QueryInterface adds the caller's reference, and Release then drops the creation reference. On
  // success the caller holds the only one; on failure the count reaches 0 and the object is
  // unregistered and deleted.
  HRESULT h = object->QueryInterface(iid, out);
  object->Release();
  return h;
}

HRESULT GeneralObject::QueryInterface(const com::GUID& iid, void** out) {
  if (!out) return com::E_POINTER;
  // IUnknown, IDispatch and IGeneral all answer with the same IGeneral pointer.
  if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID_IGeneral) {
    *out = static_cast<IGeneral*>(this);
  } else if (iid == com::IID_IConnectionPointContainer) {
    *out = static_cast<com::IConnectionPointContainer*>(this);
  } else {
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  AddRef();
  return com::S_OK;
}

uint32_t GeneralObject::Release() {
  // The count left is taken under the device's lock: once it is given up, another thread
  // may drop the last reference at any moment.
  const uint32_t left = Device::get().release_object(this, refs_);
  // Deletion happens only after the object has left the Device's set, so the event thread can no
  // longer find it.
  if (left == 0) delete this;
  return left;
}

HRESULT GeneralObject::FindConnectionPoint(const com::GUID& iid, com::IConnectionPoint** out) {
  if (!out) return com::E_POINTER;
  *out = nullptr;
  if (!(iid == DIID_IGeneralEvents)) return com::hr(0x80040200) /*CONNECT_E_NOCONNECTION*/;
  // The caller receives its own reference to the connection point.
  events_->AddRef();
  *out = events_.get();
  return com::S_OK;
}

// Arguments are passed last-first, as IDispatch argument arrays are ordered. For example, a system
// error with event 5, location 9 and text "x" gives {"x", 9, 5}. Unknown DISPIDs are ignored.
void GeneralObject::fire(const PendingEvent& ev) {
  using com::Variant;
  switch (ev.dispid) {
    case EV_SYS_ERROR: {
      Variant args[] = {Variant::of_text(ev.text.c_str()), Variant::of_i4(ev.b), Variant::of_i4(ev.a)};
      events_->fire(ev.dispid, args, 3);
      break;
    }
    case EV_BATTERY_STATUS: {
      Variant args[] = {Variant::of_text(ev.text.c_str()), Variant::of_i4(ev.c), Variant::of_i4(ev.b),
                        Variant::of_i4(ev.a)};
      events_->fire(ev.dispid, args, 4);
      break;
    }
    case EV_POWER_OFF: {
      Variant args[] = {Variant::of_i4(ev.a)};
      events_->fire(ev.dispid, args, 1);
      break;
    }
    case EV_CHANNEL_ERROR: {
      Variant args[] = {Variant::of_text(ev.text.c_str()), Variant::of_i4(ev.a)};
      events_->fire(ev.dispid, args, 2);
      break;
    }
    default:
      break;
  }
}

// Checks only the box-wide state: a nonzero handle equal to the box's and at least one log-in. It
// does not check whether this particular object logged in.
bool GeneralObject::handle_ok(uint8_t handle) {
  Device& d = Device::get();
  std::lock_guard lock(d.mutex());
  return handle != 0 && handle == d.handle && d.logins > 0;
}

// Order of the checks: the call is logged first, then an injected failure is returned, then the
// handle is checked. Failing calls are still logged, and an injected failure wins over a bad
// handle.
HRESULT GeneralObject::simple(int slot, const std::string& line, uint8_t handle) {
  Device& d = Device::get();
  d.log(std::to_string(slot) + " " + line);
  if (int32_t f = d.failure(slot)) return f;
  if (!handle_ok(handle)) return NOAHLINK_E_BAD_HANDLE;
  return com::S_OK;
}

HRESULT GeneralObject::Login(int32_t option, int32_t resampling, int32_t override_, int32_t side,
                             const char* p_file, const char* x_file, const char* third_file,
                             const char* task_name, int32_t* p_start_address,
                             int32_t* entry_point_offset, uint8_t* handle) {
  Device& d = Device::get();
  // The pointers are checked before logging because the log line reads the values they point to.
  if (!p_start_address || !entry_point_offset || !handle) return com::E_POINTER;
  char line[160];
  std::snprintf(line, sizeof line, "7 option=%d resampling=%d override=%d side=%d", option,
                resampling, override_, side);
  d.log(std::string(line) + " p=" + text(p_file) + " x=" + text(x_file) + " third=" +
        text(third_file) + " task=" + text(task_name) + " start=" +
        std::to_string(*p_start_address) + " entry=" + std::to_string(*entry_point_offset) +
        " handle=" + std::to_string(*handle));
  if (int32_t f = d.failure(7)) return f;
  // The protocol file must be readable on every log-in, even when earlier loaded code is reused.
  if (!readable(x_file)) return NOAHLINK_E_NO_PROTOCOL_FILE;
  {
    std::lock_guard lock(d.mutex());
    // An empty P file name reuses code loaded by an earlier log-in that is still active. If there
    // is none, the log-in fails.
    if (text(p_file).empty()) {
      if (!d.code_loaded) return NOAHLINK_E_NO_PROTOCOL_FILE;  // nothing to reuse
    } else {
      if (!readable(p_file)) return NOAHLINK_E_NO_PROTOCOL_FILE;
      d.code_loaded = true;
    }
    // The box handle stays 1 while any log-in is active, and each log-in increments the shared
    // count.
    if (d.handle == 0) d.handle = 1;
    ++d.logins;
    *handle = d.handle;
    // Zero in-values are replaced by 0x4000 and 0x10. Nonzero values come back unchanged.
    if (*p_start_address == 0) *p_start_address = 0x4000;
    if (*entry_point_offset == 0) *entry_point_offset = 0x10;
  }
  // The object's lock is taken only after the device lock has been released.
  std::lock_guard self(mutex_);
  logged_in_ = true;
  side_ = side;
  return com::S_OK;
}

HRESULT GeneralObject::Logout(uint8_t handle) {
  Device& d = Device::get();
  d.log("8 h=" + std::to_string(handle));
  if (int32_t f = d.failure(8)) return f;
  std::lock_guard self(mutex_);
  // Lock order here is the object's lock, then the device's.
  std::lock_guard lock(d.mutex());
  if (!logged_in_ || handle == 0 || handle != d.handle) return NOAHLINK_E_BAD_HANDLE;
  logged_in_ = false;
  channel_side_.clear();
  // The last log-out clears the handle and the loaded code, so the next log-in must name a P file
  // again.
  if (--d.logins == 0) {
    d.handle = 0;
    d.code_loaded = false;
  }
  return com::S_OK;
}

HRESULT GeneralObject::SetBattVoltage(uint8_t h, int32_t v) {
  return simple(9, "h=" + std::to_string(h) + " v=" + std::to_string(v), h);
}
HRESULT GeneralObject::EnableBattVoltage(uint8_t h, int32_t e) {
  return simple(10, "h=" + std::to_string(h) + " on=" + std::to_string(e), h);
}
HRESULT GeneralObject::SetOutputVoltage(uint8_t h, uint8_t v) {
  return simple(11, "h=" + std::to_string(h) + " v=" + std::to_string(v), h);
}
HRESULT GeneralObject::SetProgVoltage(uint8_t h, uint8_t v) {
  return simple(12, "h=" + std::to_string(h) + " v=" + std::to_string(v), h);
}
HRESULT GeneralObject::EnableProgVoltage(uint8_t h, int32_t e) {
  return simple(13, "h=" + std::to_string(h) + " on=" + std::to_string(e), h);
}
HRESULT GeneralObject::SetIOSpecification(uint8_t h, int32_t state, int32_t level, int32_t pull) {
  return simple(14, "h=" + std::to_string(h) + " state=" + std::to_string(state) + " level=" +
                        std::to_string(level) + " pull=" + std::to_string(pull), h);
}
HRESULT GeneralObject::SetClockSpecification(uint8_t h, int32_t pin, int32_t trans, int32_t term) {
  return simple(15, "h=" + std::to_string(h) + " pin=" + std::to_string(pin) + " trans=" +
                        std::to_string(trans) + " term=" + std::to_string(term), h);
}
HRESULT GeneralObject::GetInputDataLines(uint8_t h, uint8_t* pin3, uint8_t* pin4) {
  if (!pin3 || !pin4) return com::E_POINTER;
  HRESULT r = simple(16, "h=" + std::to_string(h), h);
  // Both input lines always read high.
  if (r == com::S_OK) *pin3 = *pin4 = 1;
  return r;
}
HRESULT GeneralObject::SetOutputDataLines(uint8_t h, int32_t pin, int32_t level) {
  return simple(17, "h=" + std::to_string(h) + " pin=" + std::to_string(pin) + " level=" +
                        std::to_string(level), h);
}
HRESULT GeneralObject::EnableIO(uint8_t h, int32_t e) {
  return simple(18, "h=" + std::to_string(h) + " on=" + std::to_string(e), h);
}
HRESULT GeneralObject::AllocateInputBuffer(uint8_t h, int32_t words) {
  return simple(19, "h=" + std::to_string(h) + " words=" + std::to_string(words), h);
}

HRESULT GeneralObject::GetInputBuffer(uint8_t h, ByteArray** data) {
  if (!data) return com::E_POINTER;
  *data = nullptr;
  HRESULT r = simple(20, "h=" + std::to_string(h), h);
  if (r != com::S_OK) return r;
  std::lock_guard self(mutex_);
  *data = new_array(input_);
  return *data ? com::S_OK : com::E_OUTOFMEMORY;
}

HRESULT GeneralObject::DownloadAndExecuteMultiCmd(uint8_t h, uint8_t id, int32_t block,
                                                  int32_t size, ByteArray* data, ByteArray** reply) {
  if (!reply) return com::E_POINTER;
  *reply = nullptr;
  HRESULT r = simple(21, "h=" + std::to_string(h) + " id=" + std::to_string(id) + " block=" +
                             std::to_string(block) + " size=" + std::to_string(size) + " data=" +
                             hex(bytes_of(data)), h);
  // Nothing is executed; success returns an empty array.
  if (r == com::S_OK) *reply = com::array_create(0);
  return r;
}

HRESULT GeneralObject::ExecuteMultiCmd(uint8_t h, uint8_t id, ByteArray** data) {
  if (!data) return com::E_POINTER;
  *data = nullptr;
  HRESULT r = simple(22, "h=" + std::to_string(h) + " id=" + std::to_string(id), h);
  if (r == com::S_OK) *data = com::array_create(0);
  return r;
}

HRESULT GeneralObject::Delay(int32_t ms) {
  Device::get().log("23 ms=" + std::to_string(ms));
  // No time passes. The call is only logged and answers any injected failure.
  return Device::get().failure(23);
}

HRESULT GeneralObject::SendUserEvent(uint8_t id) {
  Device::get().log("24 id=" + std::to_string(id));
  return Device::get().failure(24);
}

HRESULT GeneralObject::BeginMultiCmd(int32_t id) {
  Device::get().log("25 id=" + std::to_string(id));
  if (int32_t f = Device::get().failure(25)) return f;
  std::lock_guard self(mutex_);
  recording_ = true;
  // A new recording discards messages recorded earlier and not yet ended.
  recorded_.clear();
  return com::S_OK;
}

HRESULT GeneralObject::EndMultiCmd(uint8_t h, int32_t execute, ByteArray** data) {
  if (!data) return com::E_POINTER;
  *data = nullptr;
  std::vector<std::vector<uint8_t>> messages;
  bool was_recording;
  uint8_t channel = 0;
  {
    std::lock_guard self(mutex_);
    was_recording = recording_;
    recording_ = false;
    messages.swap(recorded_);
    // Uses the lowest open channel of the map. With both mailboxes open that is channel 1, the
    // left side.
    if (!channel_side_.empty()) channel = channel_side_.begin()->first;
  }
  HRESULT r = simple(26, "h=" + std::to_string(h) + " execute=" + std::to_string(execute) +
                             " messages=" + std::to_string(messages.size()), h);
  if (r != com::S_OK) return r;
  if (!was_recording) return NOAHLINK_E_NOT_RECORDING;
  std::vector<uint8_t> combined;
  // With execute 0 the recorded messages are dropped and an empty array is returned.
  if (execute) {
    for (const auto& m : messages) {
      std::vector<uint8_t> reply;
      // Stops at the first failing message, and replies gathered so far are discarded.
      if (HRESULT e = run_message(channel, m, reply); e != com::S_OK) return e;
      combined.insert(combined.end(), reply.begin(), reply.end());
    }
  }
  *data = new_array(combined);
  return com::S_OK;
}

HRESULT GeneralObject::AppendToMultiCmd(ByteArray* message) {
  auto bytes = bytes_of(message);
  Device::get().log("27 msg=" + hex(bytes));
  if (int32_t f = Device::get().failure(27)) return f;
  std::lock_guard self(mutex_);
  if (!recording_) return NOAHLINK_E_NOT_RECORDING;
  recorded_.push_back(std::move(bytes));
  return com::S_OK;
}

HRESULT GeneralObject::run_message(uint8_t channel, const std::vector<uint8_t>& m,
                                   std::vector<uint8_t>& reply) {
  // A message is a whole number of 24-bit words whose first word is 00 00 followed by the message
  // code. Anything else, including an empty message, is malformed. The channel must have been
  // opened by this object.
  if (m.size() < 3 || m.size() % 3 != 0 || m[0] != 0 || m[1] != 0) return NOAHLINK_E_BAD_MESSAGE;
  int32_t side;
  {
    std::lock_guard self(mutex_);
    auto it = channel_side_.find(channel);
    if (it == channel_side_.end()) return NOAHLINK_E_NO_MAILBOX;
    side = it->second;
  }
  switch (m[2]) {
    // Setup takes exactly two words. The last byte is kept as pin_, which a later query returns.
    case MSG_SETUP_PROTOCOL: {
      if (m.size() != 6) return NOAHLINK_E_BAD_MESSAGE;
      std::lock_guard self(mutex_);
      pin_ = m[5];
      reply = {0, 0, MSG_SETUP_PROTOCOL};
      return com::S_OK;
    }
    case MSG_QUERY_PROTOCOL: {
      std::lock_guard self(mutex_);
      reply = {0, 0, pin_};
      return com::S_OK;
    }
    case MSG_READ_WRITE: {
      if (m.size() < 9) return NOAHLINK_E_BAD_MESSAGE;
      // For read/write, the second word holds the bit count, the third word is not read, and the
      // frame bytes start at byte 9. With 20 bits the frame takes 3 bytes, so the message needs at
      // least 12 bytes.
      int32_t bits = (int32_t(m[3]) << 16) | (int32_t(m[4]) << 8) | m[5];
      size_t n = (size_t(bits) + 7) / 8;
      if (9 + n > m.size()) return NOAHLINK_E_BAD_MESSAGE;
      std::vector<uint8_t> input =
          Device::get().exchange(side, bits, m.data() + 9, static_cast<uint32_t>(n));
      // No input buffer from the device is reported as a general failure, and input_ keeps its
      // earlier contents.
      if (input.empty()) return NOAHLINK_E_FAIL;
      std::lock_guard self(mutex_);
      input_ = std::move(input);
      reply = {0, 0, MSG_READ_WRITE};
      return com::S_OK;
    }
    default:
      return NOAHLINK_E_BAD_MESSAGE;
  }
}

HRESULT GeneralObject::SendMessage(uint8_t h, uint8_t channel, ByteArray* message, ByteArray** reply) {
  if (!reply) return com::E_POINTER;
  *reply = nullptr;
  auto bytes = bytes_of(message);
  HRESULT r = simple(28, "h=" + std::to_string(h) + " ch=" + std::to_string(channel) + " msg=" +
                             hex(bytes), h);
  if (r != com::S_OK) return r;
  std::vector<uint8_t> answer;
  r = run_message(channel, bytes, answer);
  if (r != com::S_OK) return r;
  *reply = new_array(answer);
  return *reply ? com::S_OK : com::E_OUTOFMEMORY;
}

HRESULT GeneralObject::GetErrorString(int32_t hr, char** out) {
  if (!out) return com::E_POINTER;
  Device::get().log("29 hr=" + std::to_string(hr));
  // Any code not listed below gets the generic text.
  const char* t = "Unknown NOAHlink error";
  switch (hr) {
    case 0: t = "No error"; break;
    case NOAHLINK_E_FAIL: t = "NOAHlink failure"; break;
    case NOAHLINK_E_IN_USE: t = "NOAHlink is in use"; break;
    case NOAHLINK_E_BAD_HANDLE: t = "Not logged in to the NOAHlink"; break;
    case NOAHLINK_E_NO_PROTOCOL_FILE: t = "Protocol module file missing"; break;
    case NOAHLINK_E_NO_MAILBOX: t = "Unknown mailbox or channel"; break;
    case NOAHLINK_E_BAD_MESSAGE: t = "Malformed message"; break;
    case NOAHLINK_E_NOT_RECORDING: t = "No multi-command is being recorded"; break;
    case NOAHLINK_E_CHECKSUM: t = "Download checksum mismatch"; break;
    default: break;
  }
  *out = com::str_alloc(t);
  return *out ? com::S_OK : com::E_OUTOFMEMORY;
}

HRESULT GeneralObject::OpenMailbox(uint8_t h, const char* mailbox, uint8_t* channel) {
  if (!channel) return com::E_POINTER;
  HRESULT r = simple(30, "h=" + std::to_string(h) + " mailbox=" + text(mailbox), h);
  if (r != com::S_OK) return r;
  uint8_t ch;
  int32_t side;
  // Only two mailbox names are known: the left one opens channel 1 for side 0 and the right one
  // opens channel 2 for side 1. Opening the same mailbox again rebinds the same channel.
  if (text(mailbox) == "SP_MBOXL") {
    ch = 1; side = 0;
  } else if (text(mailbox) == "SP_MBOXR") {
    ch = 2; side = 1;
  } else {
    return NOAHLINK_E_NO_MAILBOX;
  }
  std::lock_guard self(mutex_);
  channel_side_[ch] = side;
  *channel = ch;
  return com::S_OK;
}

HRESULT GeneralObject::SendPlayerPackage(uint8_t h, ByteArray* data, int32_t* state,
                                         int32_t* free_words, int32_t* decoded) {
  if (!state || !free_words || !decoded) return com::E_POINTER;
  HRESULT r = simple(31, "h=" + std::to_string(h) + " n=" + std::to_string(com::array_size(data)), h);
  if (r == com::S_OK) {
    *state = 0;
    *free_words = 0;
    *decoded = static_cast<int32_t>(com::array_size(data));
  }
  return r;
}

HRESULT GeneralObject::SetPlayerProperties(uint8_t h, int32_t vl, int32_t il, int32_t ol, int32_t vr,
                                           int32_t ir, int32_t orr, int32_t st, int32_t mute) {
  char b[160];
  std::snprintf(b, sizeof b, "h=%d vl=%d il=%d ol=%d vr=%d ir=%d or=%d state=%d mute=%d", h, vl, il,
                ol, vr, ir, orr, st, mute);
  return simple(32, b, h);
}

HRESULT GeneralObject::SetTiming(uint8_t h, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                 int32_t f) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "h=%d %d %d %d %d %d %d", h, a, b, c, d, e, f);
  return simple(33, buf, h);
}

HRESULT GeneralObject::AttachTask(uint8_t h, int32_t code, uint8_t side) {
  return simple(34, "h=" + std::to_string(h) + " code=" + std::to_string(code) + " side=" +
                        std::to_string(side), h);
}

HRESULT GeneralObject::AllocateMemory(uint8_t h, int32_t type, int32_t circular, int32_t dma,
                                      int32_t size, int32_t* address) {
  if (!address) return com::E_POINTER;
  char b[120];
  std::snprintf(b, sizeof b, "h=%d type=%d circular=%d dma=%d size=%d", h, type, circular, dma, size);
  HRESULT r = simple(35, b, h);
  // Every successful allocation answers the same address, 0x100.
  if (r == com::S_OK) *address = 0x100;
  return r;
}

HRESULT GeneralObject::WriteToLog(const char* line) {
  Device::get().log("36 " + text(line));
  return Device::get().failure(36);
}

HRESULT GeneralObject::DownloadMemory(uint8_t h, int32_t type, int32_t address, int32_t checksum,
                                      ByteArray* data, int32_t flags) {
  auto bytes = bytes_of(data);
  char b[120];
  std::snprintf(b, sizeof b, "h=%d type=%d addr=%d sum=0x%06X n=%zu flags=%d", h, type, address,
                static_cast<unsigned>(checksum), bytes.size(), flags);
  HRESULT r = simple(40, b, h);
  if (r != com::S_OK) return r;
  // The checksum is compared only after the log, the injected failure and the handle check have
  // passed.
  return fixed_checksum(bytes) == checksum ? com::S_OK : NOAHLINK_E_CHECKSUM;
}

HRESULT GeneralObject::GetFreeMem(int32_t* f32, int32_t* f128, int32_t* f512, int32_t* f2048,
                                  int32_t* lx, int32_t* ly, int32_t* lp) {
  if (!f32 || !f128 || !f512 || !f2048 || !lx || !ly || !lp) return com::E_POINTER;
  Device::get().log("41");
  if (int32_t f = Device::get().failure(41)) return f;
  *f32 = 64; *f128 = 32; *f512 = 8; *f2048 = 2;
  *lx = *ly = *lp = 4096;
  return com::S_OK;
}

}  // namespace noahlink
