// The stand-in's general object: one per client, all sharing the one box (Device).
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "com/connection.h"
#include "com/dispatch.h"
#include "device.h"
#include "noahlink/general.h"

namespace noahlink {

// Implements IGeneral through com::NoTypeInfo and also serves as a connection-point container. It
// is final, and its constructor and destructor are private, so outside code can only get an
// instance through create and cannot delete one directly.
class GeneralObject final : public com::NoTypeInfo<IGeneral>, public com::IConnectionPointContainer {
 public:
  // This is the creation function that server.cpp passes to com::ClassFactory; out receives the
  // interface that iid asks for.
  static HRESULT create(com::IUnknown* outer, const com::GUID& iid, void** out);

  // IUnknown
  HRESULT QueryInterface(const com::GUID& iid, void** out) override;
  // refs_ starts at 0 and this pre-increments it, so the value returned is the count after this
  // call. It is atomic, so AddRef calls from several threads at once lose no counts.
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override;
  // IDispatch (late binding is not offered)
  HRESULT Invoke(int32_t, const com::GUID&, uint32_t, uint16_t, const com::DispParams*,
                 com::Variant*) override {
    // Every call fails with E_NOTIMPL whatever its arguments, so callers must reach the IGeneral
    // methods through the interface itself.
    return com::E_NOTIMPL;
  }
  // IConnectionPointContainer
  HRESULT FindConnectionPoint(const com::GUID& iid, com::IConnectionPoint** out) override;

  // IGeneral
  HRESULT Login(int32_t option, int32_t resampling, int32_t override_, int32_t side,
                const char* p_file, const char* x_file, const char* third_file,
                const char* task_name, int32_t* p_start_address, int32_t* entry_point_offset,
                uint8_t* handle) override;
  HRESULT Logout(uint8_t handle) override;
  HRESULT SetBattVoltage(uint8_t handle, int32_t voltage) override;
  HRESULT EnableBattVoltage(uint8_t handle, int32_t enable) override;
  HRESULT SetOutputVoltage(uint8_t handle, uint8_t volts) override;
  HRESULT SetProgVoltage(uint8_t handle, uint8_t volts) override;
  HRESULT EnableProgVoltage(uint8_t handle, int32_t enable) override;
  HRESULT SetIOSpecification(uint8_t handle, int32_t state, int32_t level, int32_t pull) override;
  HRESULT SetClockSpecification(uint8_t handle, int32_t pin, int32_t trans,
                                int32_t termination) override;
  HRESULT GetInputDataLines(uint8_t handle, uint8_t* pin3, uint8_t* pin4) override;
  HRESULT SetOutputDataLines(uint8_t handle, int32_t pin, int32_t level) override;
  HRESULT EnableIO(uint8_t handle, int32_t enable) override;
  HRESULT AllocateInputBuffer(uint8_t handle, int32_t words) override;
  HRESULT GetInputBuffer(uint8_t handle, ByteArray** data) override;
  HRESULT DownloadAndExecuteMultiCmd(uint8_t handle, uint8_t id, int32_t mem_block, int32_t size,
                                     ByteArray* data, ByteArray** reply) override;
  HRESULT ExecuteMultiCmd(uint8_t handle, uint8_t id, ByteArray** data) override;
  // Delay, SendUserEvent, BeginMultiCmd, AppendToMultiCmd, GetErrorString, WriteToLog and
  // GetFreeMem take no handle, unlike the other IGeneral calls.
  HRESULT Delay(int32_t millisec) override;
  HRESULT SendUserEvent(uint8_t event_id) override;
  HRESULT BeginMultiCmd(int32_t id) override;
  HRESULT EndMultiCmd(uint8_t handle, int32_t execute_at_once, ByteArray** data) override;
  HRESULT AppendToMultiCmd(ByteArray* message) override;
  HRESULT SendMessage(uint8_t handle, uint8_t channel, ByteArray* message, ByteArray** reply) override;
  HRESULT GetErrorString(int32_t hr, char** text) override;
  HRESULT OpenMailbox(uint8_t handle, const char* mailbox, uint8_t* channel) override;
  HRESULT SendPlayerPackage(uint8_t handle, ByteArray* data, int32_t* state, int32_t* free_words,
                            int32_t* bytes_decoded) override;
  HRESULT SetPlayerProperties(uint8_t handle, int32_t volume_left, int32_t input_left,
                              int32_t output_left, int32_t volume_right, int32_t input_right,
                              int32_t output_right, int32_t new_state, int32_t mute) override;
  HRESULT SetTiming(uint8_t handle, int32_t trans_unit, int32_t init_trans_timeout,
                    int32_t transmit_timeout, int32_t receive_unit, int32_t receive_init_timeout,
                    int32_t receive_timeout) override;
  HRESULT AttachTask(uint8_t handle, int32_t code, uint8_t side) override;
  HRESULT AllocateMemory(uint8_t handle, int32_t mem_type, int32_t circular, int32_t dma_access,
                         int32_t size, int32_t* address) override;
  HRESULT WriteToLog(const char* line) override;
  HRESULT DownloadMemory(uint8_t handle, int32_t mem_type, int32_t address, int32_t checksum,
                         ByteArray* data, int32_t flags) override;
  HRESULT GetFreeMem(int32_t* free32, int32_t* free128, int32_t* free512, int32_t* free2048,
                     int32_t* largest_x, int32_t* largest_y, int32_t* largest_p) override;

  // Delivers a box event to this object's sinks (event thread).
  void fire(const PendingEvent& event);

 private:
  GeneralObject();
  ~GeneralObject();
  HRESULT simple(int slot, const std::string& line, uint8_t handle);
  // Each call that takes a handle can be checked with this before it touches the per-client state.
  bool handle_ok(uint8_t handle);
  // Runs one mailbox message; fills `reply` (the immediate answer).
  HRESULT run_message(uint8_t channel, const std::vector<uint8_t>& message,
                      std::vector<uint8_t>& reply);

  // Atomic rather than guarded by mutex_, so reference counting never waits on the per-client
  // lock.
  std::atomic<uint32_t> refs_{0};
  com::Ptr<com::ConnectionPoint> events_;
  // Client calls and fire, which runs on the event thread, can run at the same time, so the fields
  // below are read and written only with this mutex held.
  std::mutex mutex_;  // the per-client state below
  bool logged_in_ = false;
  int32_t side_ = 0;
  // std::map keeps one int32_t per uint8_t key, so storing a key a second time replaces the
  // earlier value.
  std::map<uint8_t, int32_t> channel_side_;
  uint8_t pin_ = 0;
  bool recording_ = false;
  // Each entry is its own byte vector, so every stored message keeps its own length.
  std::vector<std::vector<uint8_t>> recorded_;
  std::vector<uint8_t> input_;
};

}  // namespace noahlink
