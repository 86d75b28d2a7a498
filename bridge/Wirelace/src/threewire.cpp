/*
 * Implements ThreeWire as a thin layer over a NOAHlink general object, created in final_construct.
 * Most methods pass straight through. ReadWrite, SetupProtocol and GetProtocolSetup build small
 * byte messages, and send either transmits them on the mailbox channel opened at Login or appends
 * them while a multi-command recording is active. The last message and reply are owned by the
 * object until replaced or destroyed. NOAHlink events reach a sink that holds a raw pointer to its
 * owner and forwards them through fire to this object's connection point. The destructor detaches
 * that sink first, so an event arriving during teardown is dropped.
 */
#include "threewire.h"

#include "com/create.h"
#include "com/server.h"

namespace wirelace {

com::ModuleCount& module_count();

// Receives the NOAHlink's general events and hands them to the owning object. The owner
// detaches before it goes away, so a late event never reaches a destroyed object.
class GeneralEventsSink final : public com::EventSink {
 public:
  explicit GeneralEventsSink(CThreeWire* owner)
      : com::EventSink(noahlink::DIID_IGeneralEvents), owner_(owner) {}

  // The lock is held while firing, so detach() waits for an event already in flight instead of
  // letting it use a destroyed owner.
  HRESULT Invoke(int32_t dispid, const com::GUID&, uint32_t, uint16_t, const com::DispParams* params,
                 com::Variant*) override {
    if (!params) return com::E_POINTER;
    if (dispid < DISPID_OnSysError || dispid > DISPID_OnChannelError) return com::DISP_E_MEMBERNOTFOUND;
    std::lock_guard lock(mutex_);
    return owner_ ? owner_->fire(dispid, *params) : com::S_OK;
  }
  void detach() {
    std::lock_guard lock(mutex_);
    owner_ = nullptr;
  }

 private:
  ~GeneralEventsSink() override = default;
  std::mutex mutex_;
  CThreeWire* owner_;
};

// The message length is 9 + n rounded up to a multiple of 3; for n = 2 that is 12. Byte 2 is the
// 0x83 command, bytes 3 to 5 hold the low 24 bits of num_bits high byte first, byte 8 is the
// append flag, and the data starts at byte 9.
std::vector<uint8_t> read_write_message(int32_t num_bits, uint8_t append_buffer,
                                        const uint8_t* data, uint32_t n) {
  size_t length = (9 + size_t(n) + 2) / 3 * 3;
  std::vector<uint8_t> m(length, 0);
  m[2] = 0x83;
  m[3] = uint8_t(uint32_t(num_bits) >> 16);
  m[4] = uint8_t(uint32_t(num_bits) >> 8);
  m[5] = uint8_t(num_bits);
  m[8] = append_buffer;
  for (uint32_t i = 0; i < n; ++i) m[9 + i] = data[i];
  return m;
}

std::vector<uint8_t> setup_protocol_message(PIN sda_pin) {
  return {0x00, 0x00, 0x81, 0x00, 0x00, uint8_t(sda_pin)};
}

std::vector<uint8_t> query_protocol_message() { return {0x00, 0x00, 0x82}; }

// XORs the data as 24-bit words, high byte first, filling a short last word with zeros. Example:
// {1, 2, 3, 4} gives 0x010203 ^ 0x040000 = 0x050203. No data gives 0.
int32_t download_checksum(const uint8_t* data, uint32_t n) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < n; i += 3) {
    uint32_t w = uint32_t(data[i]) << 16;
    if (i + 1 < n) w |= uint32_t(data[i + 1]) << 8;
    if (i + 2 < n) w |= data[i + 2];
    sum ^= w;
  }
  return static_cast<int32_t>(sum);
}

// Keeps everything up to and including the last slash; a path without a slash gets the name
// appended directly.
std::string beside(const std::string& module_path, const char* name) {
  auto slash = module_path.rfind('/');
  if (slash == std::string::npos) return module_path + name;
  return module_path.substr(0, slash + 1) + name;
}

// The sink gets the raw this pointer, so it must be detached before this object goes away.
CThreeWire::CThreeWire() {
  module_count().lock();
  std::string self = com::module_path(reinterpret_cast<const void*>(&read_write_message));
  p_file_ = beside(self, "ThreeWireProtocolP.bin");
  x_file_ = beside(self, "ThreeWireProtocolX.bin");
  events_ = com::ConnectionPoint::create(DIID_IThreeWireEvents);
  sink_ = com::Ptr<GeneralEventsSink>::share(new GeneralEventsSink(this));
}

// Order matters: the sink is detached before the subscription is dropped and the NOAHlink
// released. The arrays are destroyed last because send and GetProtocolSetup may still have left
// them allocated.
CThreeWire::~CThreeWire() {
  sink_->detach();
  unadvise_noahlink();
  noahlink_.reset();
  events_->clear();
  com::array_destroy(message_);
  com::array_destroy(reply_);
  module_count().unlock();
}

HRESULT CThreeWire::final_construct() {
  HRESULT h = com::create_instance(noahlink::CLSID_General, nullptr, com::CLSCTX_ALL,
                                   noahlink::IID_IGeneral, noahlink_.put_void());
  // Both a failed creation and a null result become E_NOINTERFACE.
  if (com::failed(h) || !noahlink_) return com::E_NOINTERFACE;
  return com::S_OK;
}

HRESULT CThreeWire::create(com::IUnknown* outer, const com::GUID& iid, void** out) {
  if (outer) return com::CLASS_E_NOAGGREGATION;
  auto* object = new CThreeWire();
  // The local reference keeps the object alive through final_construct and QueryInterface. If
  // either fails, Release leaves no other reference behind.
  object->AddRef();
  HRESULT h = object->final_construct();
  if (com::succeeded(h)) h = object->QueryInterface(iid, out);
  object->Release();
  return h;
}

HRESULT CThreeWire::QueryInterface(const com::GUID& iid, void** out) {
  if (!out) return com::E_POINTER;
  if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID_IThreeWire) {
    *out = static_cast<IThreeWire*>(this);
  } else if (iid == com::IID_IConnectionPointContainer) {
    *out = static_cast<com::IConnectionPointContainer*>(this);
  } else {
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  AddRef();
  return com::S_OK;
}

uint32_t CThreeWire::AddRef() { return ++refs_; }

uint32_t CThreeWire::Release() {
  uint32_t n = --refs_;
  // The object deletes itself when the last reference goes, so nothing may touch it after a
  // Release that returned 0.
  if (n == 0) delete this;
  return n;
}

HRESULT CThreeWire::FindConnectionPoint(const com::GUID& iid, com::IConnectionPoint** out) {
  if (!out) return com::E_POINTER;
  *out = nullptr;
  if (!(iid == DIID_IThreeWireEvents)) return com::CONNECT_E_NOCONNECTION;
  // The caller gets its own reference to the shared connection point.
  events_->AddRef();
  *out = events_.get();
  return com::S_OK;
}

void CThreeWire::log(const char* method) {
  std::string line = std::string("   CThreeWire: ") + method;
  (void)WriteToLog(line.c_str());
}

void CThreeWire::unadvise_noahlink() {
  // A zero cookie means "not subscribed", so calling this twice, or before any Login, does
  // nothing.
  if (event_cookie_ != 0 && noahlink_) {
    com::unadvise(noahlink_.get(), noahlink::DIID_IGeneralEvents, event_cookie_);
    event_cookie_ = 0;
  }
}

HRESULT CThreeWire::send(uint8_t h, const std::vector<uint8_t>& message) {
  // The new array is built before the old message is destroyed, so on E_OUTOFMEMORY the previous
  // message and reply stay intact.
  com::ByteArray* fresh = com::array_from(message.data(), static_cast<uint32_t>(message.size()));
  if (!fresh) return com::E_OUTOFMEMORY;
  com::array_destroy(message_);
  message_ = fresh;
  // While recording, the reply from the last real send is kept, because nothing comes back yet.
  if (recording_) return noahlink_->AppendToMultiCmd(message_);
  com::array_destroy(reply_);
  reply_ = nullptr;
  return noahlink_->SendMessage(h, channel_, message_, &reply_);
}

HRESULT CThreeWire::Login(MPEG_Options option, int32_t resampling, int32_t override_, SIDE side,
                          int32_t reuse_code_segment, int32_t* p_start_address,
                          int32_t* entry_point_offset, uint8_t* hNOAHlink) {
  log("Login");
  if (!p_start_address || !entry_point_offset || !hNOAHlink) return com::E_POINTER;
  // Subscribes only once per object; a failed advise is not an error and leaves the cookie at 0.
  if (event_cookie_ == 0) {
    uint32_t cookie = 0;
    if (com::succeeded(com::advise(noahlink_.get(), sink_.get(), noahlink::DIID_IGeneralEvents, &cookie)))
      event_cookie_ = cookie;
  }
  side_ = side;
  // For a side other than 0 or 1, the names of an earlier Login stay in place, and without any
  // earlier one the mailbox name passed is null.
  if (side == LEFT_SIDE) {
    mailbox_name_ = "SP_MBOXL";
    task_name_ = "AP_TASKL";
    have_mailbox_ = true;
  } else if (side == RIGHT_SIDE) {
    mailbox_name_ = "SP_MBOXR";
    task_name_ = "AP_TASKR";
    have_mailbox_ = true;
  }
  if (reuse_code_segment == 1 && *p_start_address != 0) p_file_.clear();
  HRESULT h = noahlink_->Login(option, resampling, override_, side, p_file_.c_str(), x_file_.c_str(),
                               third_file_.c_str(), task_name_.c_str(), p_start_address,
                               entry_point_offset, hNOAHlink);
  // Only the subscription is undone here, since the NOAHlink login itself failed.
  if (com::failed(h)) {
    unadvise_noahlink();
    return h;
  }
  h = noahlink_->AttachTask(*hNOAHlink, 128, uint8_t(side));
  // Logout both logs out and unsubscribes, undoing everything that succeeded so far.
  if (com::failed(h)) {
    Logout(*hNOAHlink);
    return h;
  }
  // channel_ is the mailbox channel that every later send uses.
  h = noahlink_->OpenMailbox(*hNOAHlink, have_mailbox_ ? mailbox_name_.c_str() : nullptr, &channel_);
  if (com::failed(h)) {
    Logout(*hNOAHlink);
    return h;
  }
  return h;
}

HRESULT CThreeWire::Logout(uint8_t h) {
  log("Logout");
  HRESULT r = noahlink_->Logout(h);
  unadvise_noahlink();
  return r;
}

HRESULT CThreeWire::ReadWrite(uint8_t h, int32_t num_bits, ByteArray* write_data,
                              uint8_t append_buffer) {
  log("ReadWrite");
  if (!write_data) return com::E_INVALIDARG;
  uint32_t n = com::array_size(write_data);
  // The bit count must be covered by the data given.
  if (num_bits < 0 || uint64_t(num_bits) > uint64_t(n) * 8) return com::E_INVALIDARG;
  std::vector<uint8_t> data(n);
  for (uint32_t i = 0; i < n; ++i) {
    HRESULT e = com::array_get(write_data, i, &data[i]);
    if (com::failed(e)) return e;
  }
  return send(h, read_write_message(num_bits, append_buffer, data.data(), n));
}

HRESULT CThreeWire::SetupProtocol(uint8_t h, PIN sda_pin) {
  log("SetupProtocol");
  return send(h, setup_protocol_message(sda_pin));
}

HRESULT CThreeWire::GetProtocolSetup(uint8_t h, PIN* sda_pin) {
  log("GetProtocolSetup");
  if (!sda_pin) return com::E_POINTER;
  // This method sends directly rather than through send, so it goes out even during a
  // multi-command recording.
  auto m = query_protocol_message();
  com::ByteArray* fresh = com::array_from(m.data(), static_cast<uint32_t>(m.size()));
  if (!fresh) return com::E_OUTOFMEMORY;
  com::array_destroy(message_);
  message_ = fresh;
  com::array_destroy(reply_);
  reply_ = nullptr;
  HRESULT r = noahlink_->SendMessage(h, channel_, message_, &reply_);
  // The reply size is checked before r, so even a failed send answers DISP_E_BADINDEX when its
  // reply is not 3 bytes long.
  if (com::array_size(reply_) != 3) return com::DISP_E_BADINDEX;
  *sda_pin = static_cast<PIN>(com::array_data(reply_)[2]);
  return r;
}

HRESULT CThreeWire::GetErrorString(int32_t hr, char** text) { return noahlink_->GetErrorString(hr, text); }
HRESULT CThreeWire::SetBattVoltage(uint8_t h, VBATT v) { return noahlink_->SetBattVoltage(h, v); }
HRESULT CThreeWire::EnableBattVoltage(uint8_t h, int32_t e) { return noahlink_->EnableBattVoltage(h, e); }
HRESULT CThreeWire::SetOutputVoltage(uint8_t h, uint8_t v) { return noahlink_->SetOutputVoltage(h, v); }
HRESULT CThreeWire::SetProgVoltage(uint8_t h, uint8_t v) { return noahlink_->SetProgVoltage(h, v); }
HRESULT CThreeWire::EnableProgVoltage(uint8_t h, int32_t e) { return noahlink_->EnableProgVoltage(h, e); }
HRESULT CThreeWire::SetIOSpecification(uint8_t h, IOState s, LevelSelect l, Pull p) {
  return noahlink_->SetIOSpecification(h, s, l, p);
}
HRESULT CThreeWire::SetClockSpecification(uint8_t h, PIN pin, CLOCK_TYPE t, CLOCK_TERMINATION term) {
  return noahlink_->SetClockSpecification(h, pin, t, term);
}
HRESULT CThreeWire::GetInputDataLines(uint8_t h, uint8_t* p3, uint8_t* p4) {
  return noahlink_->GetInputDataLines(h, p3, p4);
}
HRESULT CThreeWire::SetOutputDataLines(uint8_t h, PIN pin, LEVEL level) {
  return noahlink_->SetOutputDataLines(h, pin, level);
}
HRESULT CThreeWire::EnableIO(uint8_t h, int32_t e) { return noahlink_->EnableIO(h, e); }
HRESULT CThreeWire::AllocateInputBuffer(uint8_t h, int32_t w) { return noahlink_->AllocateInputBuffer(h, w); }
HRESULT CThreeWire::GetInputBuffer(uint8_t h, ByteArray** d) { return noahlink_->GetInputBuffer(h, d); }
HRESULT CThreeWire::SetTiming(uint8_t h, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                              int32_t f) {
  return noahlink_->SetTiming(h, a, b, c, d, e, f);
}

HRESULT CThreeWire::ExecuteMultiCmd(uint8_t h, uint8_t id, ByteArray** d) {
  log("ExecuteMultiCmd");
  return noahlink_->ExecuteMultiCmd(h, id, d);
}

HRESULT CThreeWire::Delay(int32_t ms) {
  log("Delay");
  return noahlink_->Delay(ms);
}

HRESULT CThreeWire::SendUserEvent(uint8_t id) {
  log("SendUserEvent");
  return noahlink_->SendUserEvent(id);
}

HRESULT CThreeWire::BeginMultiCmd(int32_t id) {
  log("BeginMultiCmd");
  HRESULT r = noahlink_->BeginMultiCmd(id);
  if (com::succeeded(r)) recording_ = true;
  return r;
}

HRESULT CThreeWire::EndMultiCmd(uint8_t h, int32_t execute, ByteArray** d) {
  log("EndMultiCmd");
  HRESULT r = noahlink_->EndMultiCmd(h, execute, d);
  recording_ = false;
  return r;
}

HRESULT CThreeWire::SendPlayerPackage(uint8_t h, ByteArray* d, PLAYER_STATE* state, int32_t* fw,
                                      int32_t* bd) {
  if (!state) return com::E_POINTER;
  // The NOAHlink reports the state as a plain integer, which is cast into PLAYER_STATE.
  int32_t s = 0;
  HRESULT r = noahlink_->SendPlayerPackage(h, d, &s, fw, bd);
  *state = static_cast<PLAYER_STATE>(s);
  return r;
}

HRESULT CThreeWire::SetPlayerProperties(uint8_t h, int32_t vl, PLAYER_INPUT il, PLAYER_OUTPUT ol,
                                        int32_t vr, PLAYER_INPUT ir, PLAYER_OUTPUT orr,
                                        PLAYER_STATE st, int32_t mute) {
  return noahlink_->SetPlayerProperties(h, vl, il, ol, vr, ir, orr, st, mute);
}

HRESULT CThreeWire::DownloadAndExecuteMultiCmd(uint8_t h, uint8_t id, int32_t block, int32_t size,
                                               ByteArray* d, ByteArray** reply) {
  return noahlink_->DownloadAndExecuteMultiCmd(h, id, block, size, d, reply);
}

HRESULT CThreeWire::AllocateMemory(uint8_t h, MemoryType type, int32_t circular, int32_t dma,
                                   int32_t size, int32_t* address) {
  if (type == Flash_MEMORY) return E_FLASH_NOT_SUPPORTED;
  return noahlink_->AllocateMemory(h, type, circular, dma, size, address);
}

HRESULT CThreeWire::WriteToLog(const char* line) { return noahlink_->WriteToLog(line); }

HRESULT CThreeWire::DownloadMemory(uint8_t h, MemoryType type, int32_t address, ByteArray* d) {
  if (type == Flash_MEMORY) return E_FLASH_NOT_SUPPORTED;
  int32_t sum = download_checksum(com::array_data(d), com::array_size(d));
  return noahlink_->DownloadMemory(h, type, address, sum, d, 0);
}

HRESULT CThreeWire::GetFreeMem(int32_t* a, int32_t* b, int32_t* c, int32_t* d, int32_t* x,
                               int32_t* y, int32_t* p) {
  return noahlink_->GetFreeMem(a, b, c, d, x, y, p);
}

// The NOAHlink's events carry the same arguments as ours: pass them on unchanged.
HRESULT CThreeWire::fire(int32_t dispid, const com::DispParams& params) {
  // Runs inside GeneralEventsSink::Invoke with the sink's mutex held, on whatever thread delivered
  // the NOAHlink event.
  return events_->fire(dispid, params.args, params.count);
}

}  // namespace wirelace
