// CThreeWire: one ThreeWire object, owning one NOAHlink general object.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "com/connection.h"
#include "com/dispatch.h"
#include "noahlink/general.h"
#include "wirelace/threewire.h"

namespace wirelace {

class GeneralEventsSink;

// Messages sent to the NOAHlink mailbox (24-bit words, most significant byte first).
std::vector<uint8_t> read_write_message(int32_t num_bits, uint8_t append_buffer,
                                        const uint8_t* data, uint32_t n);
std::vector<uint8_t> setup_protocol_message(PIN sda_pin);
std::vector<uint8_t> query_protocol_message();
// Exclusive-or of the data taken as 24-bit words, most significant byte first.
int32_t download_checksum(const uint8_t* data, uint32_t n);
// The protocol module file `name` in the folder of the module at `module_path`.
std::string beside(const std::string& module_path, const char* name);

class CThreeWire final : public com::NoTypeInfo<IThreeWire>, public com::IConnectionPointContainer {
 public:
  static HRESULT create(com::IUnknown* outer, const com::GUID& iid, void** out);

  HRESULT QueryInterface(const com::GUID& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT Invoke(int32_t, const com::GUID&, uint32_t, uint16_t, const com::DispParams*,
                 com::Variant*) override {
    return com::DISP_E_MEMBERNOTFOUND;
  }
  HRESULT FindConnectionPoint(const com::GUID& iid, com::IConnectionPoint** out) override;

  HRESULT Login(MPEG_Options option, int32_t resampling, int32_t override_, SIDE side,
                int32_t reuse_code_segment, int32_t* p_start_address, int32_t* entry_point_offset,
                uint8_t* hNOAHlink) override;
  HRESULT Logout(uint8_t hNOAHlink) override;
  HRESULT ReadWrite(uint8_t hNOAHlink, int32_t num_bits, ByteArray* write_data,
                    uint8_t append_buffer) override;
  HRESULT GetProtocolSetup(uint8_t hNOAHlink, PIN* sda_pin) override;
  HRESULT SetupProtocol(uint8_t hNOAHlink, PIN sda_pin) override;
  HRESULT GetErrorString(int32_t hr, char** text) override;
  HRESULT SetBattVoltage(uint8_t h, VBATT voltage) override;
  HRESULT EnableBattVoltage(uint8_t h, int32_t enable) override;
  HRESULT SetOutputVoltage(uint8_t h, uint8_t volts) override;
  HRESULT SetProgVoltage(uint8_t h, uint8_t volts) override;
  HRESULT EnableProgVoltage(uint8_t h, int32_t enable) override;
  HRESULT SetIOSpecification(uint8_t h, IOState state, LevelSelect level, Pull pull) override;
  HRESULT SetClockSpecification(uint8_t h, PIN pin, CLOCK_TYPE trans,
                                CLOCK_TERMINATION termination) override;
  HRESULT GetInputDataLines(uint8_t h, uint8_t* pin3, uint8_t* pin4) override;
  HRESULT SetOutputDataLines(uint8_t h, PIN pin, LEVEL level) override;
  HRESULT EnableIO(uint8_t h, int32_t enable) override;
  HRESULT AllocateInputBuffer(uint8_t h, int32_t words) override;
  HRESULT GetInputBuffer(uint8_t h, ByteArray** data) override;
  HRESULT SetTiming(uint8_t h, int32_t trans_time_unit, int32_t init_trans_timeout,
                    int32_t transmit_timeout, int32_t receive_time_unit,
                    int32_t receive_init_timeout, int32_t receive_timeout) override;
  HRESULT ExecuteMultiCmd(uint8_t h, uint8_t id, ByteArray** data) override;
  HRESULT Delay(int32_t millisec) override;
  HRESULT SendUserEvent(uint8_t event_id) override;
  HRESULT BeginMultiCmd(int32_t id) override;
  HRESULT EndMultiCmd(uint8_t h, int32_t execute_at_once, ByteArray** data) override;
  HRESULT SendPlayerPackage(uint8_t h, ByteArray* data, PLAYER_STATE* state,
                            int32_t* buffer_free_words, int32_t* bytes_decoded) override;
  HRESULT SetPlayerProperties(uint8_t h, int32_t volume_left, PLAYER_INPUT input_left,
                              PLAYER_OUTPUT output_left, int32_t volume_right,
                              PLAYER_INPUT input_right, PLAYER_OUTPUT output_right,
                              PLAYER_STATE new_state, int32_t mute) override;
  HRESULT DownloadAndExecuteMultiCmd(uint8_t h, uint8_t id, int32_t mem_block, int32_t size,
                                     ByteArray* data, ByteArray** reply) override;
  HRESULT AllocateMemory(uint8_t h, MemoryType type, int32_t circular, int32_t dma_access,
                         int32_t size, int32_t* address) override;
  HRESULT WriteToLog(const char* line) override;
  HRESULT DownloadMemory(uint8_t h, MemoryType type, int32_t address, ByteArray* data) override;
  HRESULT GetFreeMem(int32_t* free32, int32_t* free128, int32_t* free512, int32_t* free2048,
                     int32_t* largest_x, int32_t* largest_y, int32_t* largest_p) override;

  // Re-fires a NOAHlink event to this object's own sinks (the sink's thread).
  HRESULT fire(int32_t dispid, const com::DispParams& params);

 private:
  CThreeWire();
  ~CThreeWire();
  HRESULT final_construct();
  void log(const char* method);
  void unadvise_noahlink();
  // Sends a message at once, or appends it to the multi-command being recorded.
  HRESULT send(uint8_t hNOAHlink, const std::vector<uint8_t>& message);

  std::atomic<uint32_t> refs_{0};
  uint32_t event_cookie_ = 0;  // 0: not advised
  com::Ptr<noahlink::IGeneral> noahlink_;
  ByteArray* message_ = nullptr;
  ByteArray* reply_ = nullptr;
  uint8_t channel_ = 0;
  int32_t side_ = 0;
  bool recording_ = false;
  std::string p_file_;
  std::string x_file_;
  std::string third_file_;
  std::string task_name_ = "SP_TASK";
  std::string mailbox_name_;
  bool have_mailbox_ = false;
  com::Ptr<GeneralEventsSink> sink_;
  com::Ptr<com::ConnectionPoint> events_;
};

}  // namespace wirelace
