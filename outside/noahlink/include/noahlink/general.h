// The NOAHlink general object: the programming-interface COM object that a ThreeWire
// object drives, and its event interface. Methods appear in the object's slot order.
#pragma once
#include <cstdint>

#include "com/base.h"

namespace noahlink {

using com::ByteArray;
using com::HRESULT;

// The class id is what the class registry creates, QueryInterface answers the interface id, and
// FindConnectionPoint accepts only the events id.
constexpr com::GUID CLSID_General = com::guid("{4654568D-63F4-11D5-9D21-00D0B76688DD}");
constexpr com::GUID IID_IGeneral = com::guid("{F0D387F0-7CFD-4DE0-B8AF-42AF14B317BF}");
constexpr com::GUID DIID_IGeneralEvents = com::guid("{4654568E-63F4-11D5-9D21-00D0B76688DD}");

// DISPIDs of _IGeneralEvents (arguments as the ThreeWire events carry them).
enum GeneralEvent : int32_t {
  // GeneralObject::fire passes these arguments last-first, as IDispatch argument arrays are
  // ordered, so the text comes first.
  EV_SYS_ERROR = 1,       // I4 event, I4 location, text
  EV_BATTERY_STATUS = 2,  // I4 low, I4 reminder minutes, I4 show message box, text
  EV_POWER_OFF = 3,       // I4 source
  EV_USER_EVENT = 4,      // UI1 sender task, I4 x4
  EV_CHANNEL_ERROR = 5    // I4 hr, text
};

// Message words understood by the mailbox (first 24-bit word of a message).
enum MessageCode : uint8_t { MSG_SETUP_PROTOCOL = 0x81, MSG_QUERY_PROTOCOL = 0x82, MSG_READ_WRITE = 0x83 };

struct IGeneral : com::IDispatch {
  // slot 7
  virtual HRESULT Login(int32_t option, int32_t resampling, int32_t override_, int32_t side,
                        const char* p_file, const char* x_file, const char* third_file,
                        const char* task_name, int32_t* p_start_address,
                        int32_t* entry_point_offset, uint8_t* handle) = 0;
  // The last log-out frees the handle and the loaded code, so the next log-in must load code
  // again.
  virtual HRESULT Logout(uint8_t handle) = 0;                                   // 8
  virtual HRESULT SetBattVoltage(uint8_t handle, int32_t voltage) = 0;          // 9
  virtual HRESULT EnableBattVoltage(uint8_t handle, int32_t enable) = 0;        // 10
  virtual HRESULT SetOutputVoltage(uint8_t handle, uint8_t volts) = 0;          // 11
  virtual HRESULT SetProgVoltage(uint8_t handle, uint8_t volts) = 0;            // 12
  virtual HRESULT EnableProgVoltage(uint8_t handle, int32_t enable) = 0;        // 13
  virtual HRESULT SetIOSpecification(uint8_t handle, int32_t state, int32_t level,
                                     int32_t pull) = 0;                         // 14
  virtual HRESULT SetClockSpecification(uint8_t handle, int32_t pin, int32_t trans,
                                        int32_t termination) = 0;               // 15
  virtual HRESULT GetInputDataLines(uint8_t handle, uint8_t* pin3, uint8_t* pin4) = 0;  // 16
  virtual HRESULT SetOutputDataLines(uint8_t handle, int32_t pin, int32_t level) = 0;  // 17
  virtual HRESULT EnableIO(uint8_t handle, int32_t enable) = 0;                 // 18
  virtual HRESULT AllocateInputBuffer(uint8_t handle, int32_t words) = 0;       // 19
  // Returns the input buffer of the last read/write message: a 16-bit bit count with its high byte
  // first, a status byte, then the reply bytes.
  virtual HRESULT GetInputBuffer(uint8_t handle, ByteArray** data) = 0;         // 20
  virtual HRESULT DownloadAndExecuteMultiCmd(uint8_t handle, uint8_t id, int32_t mem_block,
                                             int32_t size, ByteArray* data,
                                             ByteArray** reply) = 0;            // 21
  virtual HRESULT ExecuteMultiCmd(uint8_t handle, uint8_t id, ByteArray** data) = 0;  // 22
  virtual HRESULT Delay(int32_t millisec) = 0;                                  // 23
  virtual HRESULT SendUserEvent(uint8_t event_id) = 0;                          // 24
  // Starts recording messages and discards any earlier recording.
  virtual HRESULT BeginMultiCmd(int32_t id) = 0;                                // 25
  // With execute_at_once nonzero, the recorded messages run on the lowest open channel and their
  // replies are joined in data.
  virtual HRESULT EndMultiCmd(uint8_t handle, int32_t execute_at_once, ByteArray** data) = 0;  // 26
  // Fails unless a recording has been started.
  virtual HRESULT AppendToMultiCmd(ByteArray* message) = 0;                     // 27
  // The message is 24-bit words starting 00 00 and a code from MessageCode. The channel must come
  // from OpenMailbox on the same object.
  virtual HRESULT SendMessage(uint8_t handle, uint8_t channel, ByteArray* message,
                              ByteArray** reply) = 0;                           // 28
  virtual HRESULT GetErrorString(int32_t hr, char** text) = 0;                  // 29
  // The mailbox name chooses the ear side that the returned channel sends to.
  virtual HRESULT OpenMailbox(uint8_t handle, const char* mailbox, uint8_t* channel) = 0;  // 30
  virtual HRESULT SendPlayerPackage(uint8_t handle, ByteArray* data, int32_t* state,
                                    int32_t* free_words, int32_t* bytes_decoded) = 0;  // 31
  virtual HRESULT SetPlayerProperties(uint8_t handle, int32_t volume_left, int32_t input_left,
                                      int32_t output_left, int32_t volume_right,
                                      int32_t input_right, int32_t output_right,
                                      int32_t new_state, int32_t mute) = 0;     // 32
  virtual HRESULT SetTiming(uint8_t handle, int32_t trans_unit, int32_t init_trans_timeout,
                            int32_t transmit_timeout, int32_t receive_unit,
                            int32_t receive_init_timeout, int32_t receive_timeout) = 0;  // 33
  virtual HRESULT AttachTask(uint8_t handle, int32_t code, uint8_t side) = 0;  // 34
  virtual HRESULT AllocateMemory(uint8_t handle, int32_t mem_type, int32_t circular,
                                 int32_t dma_access, int32_t size, int32_t* address) = 0;  // 35
  virtual HRESULT WriteToLog(const char* line) = 0;                             // 36
  virtual HRESULT DownloadMemory(uint8_t handle, int32_t mem_type, int32_t address,
                                 int32_t checksum, ByteArray* data, int32_t flags) = 0;  // 40
  virtual HRESULT GetFreeMem(int32_t* free32, int32_t* free128, int32_t* free512,
                             int32_t* free2048, int32_t* largest_x, int32_t* largest_y,
                             int32_t* largest_p) = 0;                           // 41

 protected:
  // The destructor is protected, so objects are freed through Release and never deleted through an
  // interface pointer.
  ~IGeneral() = default;
};

}  // namespace noahlink
