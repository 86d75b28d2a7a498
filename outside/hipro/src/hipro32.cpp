// Stand-in of the HI-PRO box library on the virtual bus. The box is there when the bus says
// so; its stored user id and firmware version are box settings of the bus ("userid",
// "firmware", default "2.30"). Frames travel packed MSB-first.
#include "hipro/hipro32.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "vbus/vbus.h"

namespace {

// State shared by every call in this file. Log-in gates each step, SetOutputBitStream stores the
// frame, ExecuteCommandSequence(3) fills the reply, and GetInputData drains it.
struct Box {
  bool logged_in = false;
  std::vector<uint8_t> frame;
  uint16_t frame_bits = 0;
  std::vector<uint8_t> reply;
  uint32_t reply_bits = 0;
};

// A function-local static, created on first use, so there is one box per process.
Box& box() {
  static Box b;
  return b;
}

bool present() { return vbus_box_present(VBUS_BOX_HIPRO) != 0; }

// Common answer of a box call: an injected failure, 0 without a box or log-in, else 1.
int16_t step(const char* name) {
  // Any nonzero answer from vbus_box_step is an injected result and is returned as it is, narrowed
  // to 16 bits.
  if (const int32_t f = vbus_box_step(VBUS_BOX_HIPRO, name); f != 0) return static_cast<int16_t>(f);
  return present() && box().logged_in ? 1 : 0;
}

void copy_text(char* dst, const char* src) {
  // A null destination is skipped, and longer texts are cut to HIPRO_TEXT_LEN - 1 characters plus
  // the terminator.
  if (dst != nullptr) std::snprintf(dst, HIPRO_TEXT_LEN, "%s", src);
}

}  // namespace

// The port is ignored. This repeats step() under its own call name.
int16_t LoggedIn(int16_t) {
  if (const int32_t f = vbus_box_step(VBUS_BOX_HIPRO, "LoggedIn"); f != 0) return static_cast<int16_t>(f);
  return present() && box().logged_in ? 1 : 0;
}

// Log-in needs only a present box; calling it twice still answers 1.
int16_t Login(int16_t) {
  if (const int32_t f = vbus_box_step(VBUS_BOX_HIPRO, "Login"); f != 0) return static_cast<int16_t>(f);
  if (!present()) return 0;
  box().logged_in = true;
  return 1;
}

// Logout always answers 1, and no fault is injected here.
int16_t Logout(void) {
  box().logged_in = false;
  return 1;
}

int16_t GetHiProUserID(char* text) {
  char id[HIPRO_TEXT_LEN];
  vbus_box_get(VBUS_BOX_HIPRO, "userid", id, sizeof id);
  // The id is copied before the step result is known, so the caller's text is filled even when the
  // call answers 0 or a fault.
  copy_text(text, id);
  return step("GetHiProUserID");
}

int16_t SetHiProUserID(const char* text) {
  const int16_t r = step("SetHiProUserID");
  // The id is stored only on success, cut to 63 characters.
  if (r == 1 && text != nullptr) {
    char id[HIPRO_TEXT_LEN];
    std::snprintf(id, sizeof id, "%s", text);
    vbus_box_set(VBUS_BOX_HIPRO, "userid", id);
  }
  return r;
}

int16_t GetSystemID(char* t1, char* t2, char* t3, char* t4, char* t5) {
  char firmware[HIPRO_TEXT_LEN];
  if (vbus_box_get(VBUS_BOX_HIPRO, "firmware", firmware, sizeof firmware) == 0)
    std::snprintf(firmware, sizeof firmware, "2.30");
  copy_text(t1, "HI-PRO");
  copy_text(t2, "0001");
  copy_text(t3, firmware);
  copy_text(t4, "");
  copy_text(t5, "");
  return step("GetSystemID");
}

int16_t SetHIInterfaceToDefault(void) { return step("SetHIInterfaceToDefault"); }
int16_t SetEnable50mAbat(int16_t) { return step("SetEnable50mAbat"); }
int16_t SetEnableIO(int16_t) { return step("SetEnableIO"); }
int16_t SetSelectedHI(int16_t side) {
  const int16_t r = step("SetSelectedHI");
  // Any nonzero side selects side 1.
  if (r == 1) vbus_select_side(side == 0 ? 0 : 1);
  return r;
}
int16_t SetOutput3Specification(int16_t, int16_t, int16_t) { return step("SetOutput3Specification"); }
int16_t SetOutput4Specification(int16_t, int16_t, int16_t) { return step("SetOutput4Specification"); }
int16_t SetOutput6Specification(int16_t, int16_t, int16_t) { return step("SetOutput6Specification"); }
int16_t SetOutputDataLines(int16_t) { return step("SetOutputDataLines"); }
int16_t SetInputThresholdVoltage(int16_t) { return step("SetInputThresholdVoltage"); }
int16_t SetOutputVoltage(int16_t) { return step("SetOutputVoltage"); }
int16_t SetProgrammingVoltage(int16_t) { return step("SetProgrammingVoltage"); }
int16_t SetDSDComSpec(int16_t, int16_t) { return step("SetDSDComSpec"); }
int16_t SetDSDComSpecRO(int16_t, int16_t, int16_t) { return step("SetDSDComSpecRO"); }
int16_t SetDSDComSpecExt(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                         uint16_t, int16_t) {
  return step("SetDSDComSpecExt");
}
int16_t SetTimingSpec(int16_t) { return step("SetTimingSpec"); }
int16_t LearnCommandSequence(int16_t) { return step("LearnCommandSequence"); }
int16_t EndCommandSequence(void) { return step("EndCommandSequence"); }
int16_t StartDataOutputAndInput(int16_t, int16_t, int16_t) { return step("StartDataOutputAndInput"); }
int16_t StartDataInput(int16_t) { return step("StartDataInput"); }

int16_t SetOutputBitStream(HiproBitStream* record) {
  const int16_t r = step("SetOutputBitStream");
  if (r != 1) return r;
  // These checks come after step(), so a null record or a zero bit count answers 0 even while
  // logged in.
  if (record == nullptr || record->data == nullptr || record->bit_count == 0) return 0;
  Box& b = box();
  b.frame_bits = record->bit_count;
  // The byte count is rounded up: 12 bits copy (12 + 7) / 8 = 2 bytes.
  b.frame.assign(record->data, record->data + (record->bit_count + 7) / 8);
  return 1;
}

int16_t ExecuteCommandSequence(int16_t number) {
  const int16_t r = step("ExecuteCommandSequence");
  if (r != 1) return r;
  // Only sequence 3 moves data on the bus; any other number just succeeds.
  if (number != 3) return 1;
  Box& b = box();
  // The reply buffer is zeroed and sized to the frame's bytes. This bounds how much the transfer
  // may write.
  b.reply.assign(b.frame.size(), 0);
  b.reply_bits = 0;
  if (b.frame_bits == 0) return 1;
  b.reply_bits = vbus_transfer_packed(-1, b.frame_bits, VBUS_MSB_FIRST, b.frame.data(),
                                      b.reply.data(), b.reply.size());
  return 1;
}

int16_t GetInputData(HiproBitStream* record) {
  const int16_t r = step("GetInputData");
  if (record == nullptr) return 0;
  Box& b = box();
  // The result is capped by the caller's bit_count: 20 reply bits read with 16 requested give 16
  // bits and copy 2 bytes. A failed step gives 0 bits.
  const uint32_t bits = r == 1 ? std::min<uint32_t>(b.reply_bits, record->bit_count) : 0;
  if (record->data != nullptr) std::memcpy(record->data, b.reply.data(), (bits + 7) / 8);
  record->bit_count = static_cast<uint16_t>(bits);
  // The reply is consumed, so a second read without a new execute reports 0 bits.
  b.reply_bits = 0;
  return r;
}

int16_t GetMeasuredIOVoltageValue(uint8_t* buffer) {
  const int16_t r = step("GetMeasuredIOVoltageValue");
  if (buffer == nullptr) return 0;
  // About 1.2 V with an aid on the selected side, 0 V without.
  buffer[0] = r == 1 && vbus_aid_present(vbus_selected_side()) ? 180 : 128;
  return r;
}
