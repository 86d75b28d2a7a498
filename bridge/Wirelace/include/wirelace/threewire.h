// Wirelace: the ThreeWire class, a three-wire programming interface in front of a NOAHlink.
// Created through the class registry by CLSID_ThreeWire or the ProgID "Wirelace.ThreeWire".
#pragma once
#include <cstdint>

#include "com/base.h"

namespace wirelace {

using com::ByteArray;
using com::HRESULT;

// CLSID_ThreeWire is the only class DllGetClassObject serves, and registration files it under the
// CLSID key. QueryInterface hands out the IID below, alongside IUnknown and IDispatch.
constexpr com::GUID CLSID_ThreeWire = com::guid("{55F0EE87-7205-413F-990E-73A71359C9C0}");
constexpr com::GUID IID_IThreeWire = com::guid("{2AE09AB7-D9A8-43DD-A6ED-48C97D6DB02B}");
// FindConnectionPoint accepts only this events interface and answers CONNECT_E_NOCONNECTION for
// any other.
constexpr com::GUID DIID_IThreeWireEvents = com::guid("{3168E704-EF1F-4E58-9DFD-4EFADE1196AB}");
// Used to build the TypeLib registry key; the registered version is 1.0.
constexpr com::GUID LIBID_WirelaceLib = com::guid("{D478EFC0-6B95-40A4-9009-F09D6FDC9EAA}");
constexpr const char* kProgId = "Wirelace.ThreeWire.1";
// Registration points this ProgID's CurVer at the versioned kProgId, and both map to the same
// CLSID.
constexpr const char* kVersionIndependentProgId = "Wirelace.ThreeWire";

// Result of AllocateMemory and DownloadMemory for flash memory.
constexpr HRESULT E_FLASH_NOT_SUPPORTED = com::hr(0x80041908);

// Passed through unchanged to the NOAHlink Login.
enum MPEG_Options : int32_t { MPEG_None = 0, MPEG_Layer2 = 1, MPEG_Layer3 = 2 };
// Login picks the left or right mailbox and task names only for these two values. The Pelvox
// bridge refuses any other side before sending.
enum SIDE : int32_t { LEFT_SIDE = 0, RIGHT_SIDE = 1 };
// SetupProtocol sends this value as the last byte of its message, and GetProtocolSetup casts the
// third reply byte back into it.
enum PIN : int32_t { PIN3 = 0, PIN4 = 1 };
enum VBATT : int32_t { VBATT_1_35 = 0, VBATT_2_40 = 1 };
// Values 0 to 2 describe pin 3 and values 3 to 5 describe pin 4.
enum IOState : int32_t {
  Pin3LowLevel = 0, Pin3HighLevel = 1, Pin3DataInput = 2,
  Pin4LowLevel = 3, Pin4HighLevel = 4, Pin4DataInput = 5
};
enum LevelSelect : int32_t { OutputVoltage = 0, GND = 1, PullUpDownResistor = 2, AnalogAudio = 3 };
enum Pull : int32_t {
  PullUpVo500 = 0, PullUpVo1k = 1, PullUpVo3k = 2, PullUpVo10k = 3,
  PullDownGND500 = 4, PullDownGND10k = 5, PullDownGND20 = 6, HighImpedance = 7
};
enum CLOCK_TYPE : int32_t { CLK_LH_TRANS = 0, CLK_HL_TRANS = 1 };
enum CLOCK_TERMINATION : int32_t { EVEN = 0, ODD = 1 };
enum LEVEL : int32_t { Low_Level = 0, High_Level = 1 };
enum PLAYER_STATE : int32_t {
  PLAYER_STATE_STOP = 0, PLAYER_STATE_INIT = 1, PLAYER_STATE_PAUSE = 2, PLAYER_STATE_RUN = 3,
  PLAYER_STATE_STOP_WHEN_FINISHED = 4, PLAYER_STATE_UNDERRUN = 5, PLAYER_STATE_FLUSH = 6
};
enum PLAYER_INPUT : int32_t { PLAYER_INPUT_MPEG = 0, PLAYER_INPUT_AUX = 1 };
enum PLAYER_OUTPUT : int32_t { PLAYER_OUTPUT_ANALOG = 0, PLAYER_OUTPUT_DIGITAL = 1 };
// AllocateMemory and DownloadMemory answer E_FLASH_NOT_SUPPORTED for Flash_MEMORY before the
// NOAHlink is asked.
enum MemoryType : int32_t { P_MEMORY = 0, X_MEMORY = 1, Y_MEMORY = 2, Flash_MEMORY = 3 };
enum PowerOffSource : int32_t {
  ByPowerKeyPressed = 0, ByIdleTimeElapsed = 1, BySystemPowerOffCalled = 2, ByInsertedInCharger = 3
};
// Codes come in ranges bounded by the _First and _Last values. Several named codes share their
// value with the start of their range, such as Reset and SysEvent_First at 128.
enum NOAHlinkEvents : int32_t {
  NOAHlink_SysError_First = 0, NOAHlink_SysError_OutOfMemory = 1, NOAHlink_SysError_IllegalInstr = 2,
  NOAHlink_SysError_StackErr = 3, NOAHlink_SysError_RTOSErr = 4, NOAHlink_SysError_InternalErr = 5,
  NOAHlink_SysError_RangeErr = 6, NOAHlink_SysError_Last = 63, NOAHlink_UserError_First = 64,
  NOAHlink_UserError_Last = 127, NOAHlink_SysEvent_First = 128, NOAHlink_SysEvent_Reset = 128,
  NOAHlink_SysEvent_Login = 129, NOAHlink_SysEvent_Logout = 130, NOAHlink_SysEvent_Last = 159,
  NOAHlink_UserEvent_First = 160, NOAHlink_UserEvent_Last = 239, NOAHlink_SelfTestError_First = 240,
  NOAHlink_SelfTestError_RamErr = 240, NOAHlink_SelfTestError_FlashErr = 241,
  NOAHlink_SelfTestError_Last = 254, NOAHlink_Event_EndOflist = 255
};

// DISPIDs of _IThreeWireEvents.
enum ThreeWireEvent : int32_t {
  // GeneralEventsSink::Invoke forwards only DISPIDs from OnSysError through OnChannelError and
  // answers DISP_E_MEMBERNOTFOUND for others, so a new event needs that range check changed too.
  DISPID_OnSysError = 1,       // I4 NOAHlinkEvent, I4 Location, text EventString
  DISPID_OnBatteryStatus = 2,  // I4 BatteryLow, I4 ReminderMinutes, I4 ShowMessageBox, text Message
  DISPID_OnPowerOff = 3,       // I4 Source
  DISPID_OnUserEvent = 4,      // UI1 SenderTask, I4 Param1..Param4
  DISPID_OnChannelError = 5    // I4 hr, text Message
};

// Methods in DISPID order (1 = Login). Texts returned are freed with com::str_free,
// arrays returned with com::array_destroy.
struct IThreeWire : com::IDispatch {
  // p_start_address is read as well as written. With reuse_code_segment 1 and a nonzero start
  // address, the object clears its P file path, and it stays cleared for this object. A failure
  // after the NOAHlink login logs out again.
  virtual HRESULT Login(MPEG_Options option, int32_t resampling, int32_t override_, SIDE side,
                        int32_t reuse_code_segment, int32_t* p_start_address,
                        int32_t* entry_point_offset, uint8_t* hNOAHlink) = 0;
  // Also drops the object's subscription to NOAHlink events, even when the logout fails.
  virtual HRESULT Logout(uint8_t hNOAHlink) = 0;
  // num_bits must lie between 0 and eight times the array size. In multi-command recording mode
  // the message is appended rather than sent.
  virtual HRESULT ReadWrite(uint8_t hNOAHlink, int32_t num_bits, ByteArray* write_data,
                            uint8_t append_buffer) = 0;
  // Answers DISP_E_BADINDEX unless the reply is exactly 3 bytes long.
  virtual HRESULT GetProtocolSetup(uint8_t hNOAHlink, PIN* sda_pin) = 0;
  virtual HRESULT SetupProtocol(uint8_t hNOAHlink, PIN sda_pin) = 0;
  virtual HRESULT GetErrorString(int32_t hr, char** text) = 0;
  virtual HRESULT SetBattVoltage(uint8_t hNOAHlink, VBATT voltage) = 0;
  virtual HRESULT EnableBattVoltage(uint8_t hNOAHlink, int32_t enable) = 0;
  virtual HRESULT SetOutputVoltage(uint8_t hNOAHlink, uint8_t volts) = 0;
  virtual HRESULT SetProgVoltage(uint8_t hNOAHlink, uint8_t volts) = 0;
  virtual HRESULT EnableProgVoltage(uint8_t hNOAHlink, int32_t enable) = 0;
  virtual HRESULT SetIOSpecification(uint8_t hNOAHlink, IOState state, LevelSelect level,
                                     Pull pull) = 0;
  virtual HRESULT SetClockSpecification(uint8_t hNOAHlink, PIN pin, CLOCK_TYPE trans,
                                        CLOCK_TERMINATION termination) = 0;
  virtual HRESULT GetInputDataLines(uint8_t hNOAHlink, uint8_t* pin3, uint8_t* pin4) = 0;
  virtual HRESULT SetOutputDataLines(uint8_t hNOAHlink, PIN pin, LEVEL level) = 0;
  virtual HRESULT EnableIO(uint8_t hNOAHlink, int32_t enable) = 0;
  virtual HRESULT AllocateInputBuffer(uint8_t hNOAHlink, int32_t words) = 0;
  virtual HRESULT GetInputBuffer(uint8_t hNOAHlink, ByteArray** data) = 0;
  virtual HRESULT SetTiming(uint8_t hNOAHlink, int32_t trans_time_unit, int32_t init_trans_timeout,
                            int32_t transmit_timeout, int32_t receive_time_unit,
                            int32_t receive_init_timeout, int32_t receive_timeout) = 0;
  virtual HRESULT ExecuteMultiCmd(uint8_t hNOAHlink, uint8_t id, ByteArray** data) = 0;
  virtual HRESULT Delay(int32_t millisec) = 0;
  virtual HRESULT SendUserEvent(uint8_t event_id) = 0;
  // From a successful BeginMultiCmd until EndMultiCmd, ReadWrite and SetupProtocol are appended to
  // the recording rather than sent. EndMultiCmd ends recording whatever it returns.
  virtual HRESULT BeginMultiCmd(int32_t id) = 0;
  virtual HRESULT EndMultiCmd(uint8_t hNOAHlink, int32_t execute_at_once, ByteArray** data) = 0;
  virtual HRESULT SendPlayerPackage(uint8_t hNOAHlink, ByteArray* data, PLAYER_STATE* state,
                                    int32_t* buffer_free_words, int32_t* bytes_decoded) = 0;
  virtual HRESULT SetPlayerProperties(uint8_t hNOAHlink, int32_t volume_left,
                                      PLAYER_INPUT input_left, PLAYER_OUTPUT output_left,
                                      int32_t volume_right, PLAYER_INPUT input_right,
                                      PLAYER_OUTPUT output_right, PLAYER_STATE new_state,
                                      int32_t mute) = 0;
  virtual HRESULT DownloadAndExecuteMultiCmd(uint8_t hNOAHlink, uint8_t id, int32_t mem_block,
                                             int32_t size, ByteArray* data,
                                             ByteArray** reply) = 0;
  virtual HRESULT AllocateMemory(uint8_t hNOAHlink, MemoryType type, int32_t circular,
                                 int32_t dma_access, int32_t size, int32_t* address) = 0;
  virtual HRESULT WriteToLog(const char* line) = 0;
  // The implementation computes the checksum itself from the data, so callers pass only the bytes.
  virtual HRESULT DownloadMemory(uint8_t hNOAHlink, MemoryType type, int32_t address,
                                 ByteArray* data) = 0;
  virtual HRESULT GetFreeMem(int32_t* free32, int32_t* free128, int32_t* free512,
                             int32_t* free2048, int32_t* largest_x, int32_t* largest_y,
                             int32_t* largest_p) = 0;

 protected:
  // Protected so objects are released through Release, not deleted through this interface.
  ~IThreeWire() = default;
};

}  // namespace wirelace
