/*
 * Drives a programming box through the HiproApi function table, turning a backend's open, side
 * selection and exchange into sequences of box calls. Box answers use 1 for success, while the
 * backend interface uses 0. open logs in only when the box reports no session. A box whose stored
 * user id differs from options_.user_id is first reset and taught three command sequences. A box
 * whose firmware version parses below 2.1 is refused. Each transfer loads the frame as an output
 * bit stream, runs the taught sequence 3 and reads the reply bits back.
 */
#include "drivers_common/hipro.h"

#include <charconv>
#include <cstring>

#include "drivers_common/bits.h"
#include "sysclock/clock.h"

namespace dcommon {

namespace {
constexpr int16_t kPort = 99;
}

double parse_firmware_version(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  const char* end = text + std::strlen(text);
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  double v = 0;
  // Leading blanks are skipped, and the fixed-format number is read up to the first character that
  // cannot belong to it. For example " 2.05 beta" gives 2.05. Null, empty or non-numeric text
  // gives 0, which login treats as too old.
  const auto r = std::from_chars(p, end, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0;
  return v;
}

HiproBackend::HiproBackend(const HiproApi* api, const HiproOptions& options)
    : api_(api), options_(options) {}

int16_t HiproBackend::open() {
  if (api_ == nullptr) return 1;
  // A session that is already open counts as success without a new login, so repeated opens leave
  // the box as it was set up.
  if (store(api_->LoggedIn(kPort)) == 1) return 0;
  const int16_t ending = login();
  if (ending == 1) return 0;
  // Any login answer other than 1, including 205 for refused firmware, is kept as last_error_, and
  // open reports 1.
  last_error_ = ending;
  return 1;
}

int16_t HiproBackend::login() {
  if (store(api_->LoggedIn(kPort)) == 1) return 1;
  const int16_t login_answer = store(api_->Login(kPort));
  if (login_answer != 1) return login_answer;
  char user_id[kHiproTextLen] = {};
  store(api_->GetHiProUserID(user_id));
  // The terminator is forced in case the box fills the whole buffer, so strcmp stays within it.
  user_id[kHiproTextLen - 1] = '\0';
  // Only a box whose stored id differs is reconfigured; set_up_box then writes options_.user_id as
  // its last step.
  if (std::strcmp(user_id, options_.user_id) != 0) set_up_box();
  // After a possible setup, login goes on only if latest_ holds 1.
  if (latest_ != 1) return latest_;
  char texts[5][kHiproTextLen] = {};
  api_->GetSystemID(texts[0], texts[1], texts[2], texts[3], texts[4]);
  texts[2][kHiproTextLen - 1] = '\0';
  if (parse_firmware_version(texts[2]) < 2.1) {
    // A refused box is logged out again, so that the next opening checks it once more.
    api_->Logout();
    // latest_ is put back to 1 after the logout, as close does.
    latest_ = 1;
    return 205;
  }
  return 1;
}

void HiproBackend::set_up_box() {
  store(api_->SetHIInterfaceToDefault());
  store(api_->SetEnable50mAbat(1));
  store(api_->SetOutput4Specification(2, 2, 0));
  store(api_->SetOutput3Specification(7, 7, 4));
  store(api_->SetOutput6Specification(0, 2, 0));
  store(api_->SetOutputDataLines(7));
  store(api_->SetInputThresholdVoltage(106));
  store(api_->SetOutputVoltage(185));
  store(api_->SetProgrammingVoltage(120));
  learn_sequences();
  store(api_->SetHiProUserID(options_.user_id));
}

void HiproBackend::learn_sequences() {
  // Sequences 10 and 50 are taught with every answer stored, and sequence 3 is the one transfer
  // executes.
  store(api_->SetDSDComSpec(80, 500));
  store(api_->LearnCommandSequence(10));
  store(api_->SetOutput4Specification(6, 2, 4));
  store(api_->SetOutputDataLines(4));
  store(api_->StartDataOutputAndInput(0, 79, 1));
  store(api_->SetOutput4Specification(6, 2, 4));
  store(api_->SetOutputDataLines(0));
  store(api_->EndCommandSequence());
  // Sequence 3 (the transfer) is taught without recording its answers.
  api_->SetDSDComSpecRO(16, 16, 200);
  api_->LearnCommandSequence(3);
  api_->SetOutput4Specification(1, 1, 1);
  api_->SetEnableIO(1);
  api_->StartDataOutputAndInput(0, 1, 1);
  api_->SetOutput4Specification(1, 1, 1);
  api_->SetEnableIO(0);
  api_->EndCommandSequence();
  store(api_->LearnCommandSequence(50));
  store(api_->SetEnableIO(1));
  store(api_->SetOutput4Specification(6, 2, 0));
  store(api_->SetOutputDataLines(0));
  store(api_->StartDataInput(1));
  store(api_->SetOutput4Specification(6, 2, 4));
  store(api_->SetOutputDataLines(0));
  store(api_->EndCommandSequence());
}

int16_t HiproBackend::close() {
  if (api_ != nullptr) api_->Logout();
  latest_ = 1;
  return 0;
}

int16_t HiproBackend::select_side(int16_t side) {
  if (api_ == nullptr) return 1;
  const int16_t r = store(api_->SetSelectedHI(side));
  // The 120 ms pause follows every selection, failed or not, before the answer is judged.
  sysclock::sleep_ms(120);
  if (r == 1) return 0;
  if (options_.side_failure_is_last_error) last_error_ = r;
  return r;
}

int16_t HiproBackend::transfer(uint16_t nbits, const uint8_t* packed_frame,
                               uint8_t* packed_reply) {
  // Every failure path turns IO off again before returning its code, as the successful path does
  // at its end.
  auto fail = [&](int16_t code) {
    api_->SetEnableIO(0);
    return code;
  };
  store(api_->SetEnableIO(1));
  HiproBitStream out{};
  out.w3 = 1;
  out.bit_count = nbits;
  out.data = const_cast<uint8_t*>(packed_frame);  // the library only reads the output buffer
  int16_t r = store(api_->SetOutputBitStream(&out));
  if (r != 1) return fail(r);
  store(api_->SetOutputVoltage(185));
  r = store(api_->SetDSDComSpecExt(5, 0, 0, 0, 1, 1, 1, 1, nbits, 100));
  if (r != 1) return fail(r);
  r = store(api_->SetTimingSpec(184));
  if (r != 1) return fail(r);
  r = store(api_->SetEnable50mAbat(1));
  if (r != 1) return fail(r);
  r = store(api_->ExecuteCommandSequence(3));
  // With failed_sequence_is_no_reply set, a failed run of sequence 3 reports 2, the same code as
  // an empty reply.
  if (r != 1) return fail(options_.failed_sequence_is_no_reply ? 2 : r);
  store(api_->SetOutput4Specification(7, 7, 4));
  HiproBitStream in{};
  in.bit_count = nbits;
  in.data = packed_reply;
  store(api_->GetInputData(&in));
  store(api_->SetOutputDataLines(5));
  api_->SetEnableIO(0);
  // A reply whose bit count comes back as zero counts as no answer (2); anything else reports 1.
  return in.bit_count == 0 ? 2 : 1;
}

int16_t HiproBackend::exchange(const Transfer& t) {
  if (api_ == nullptr) return 1;
  const int16_t ending = transfer(t.nbits, t.packed_frame, t.packed_reply);
  last_error_ = ending;
  // The raw box answer is always kept as last_error_. Success (1) is translated to the interface's
  // 0, and other codes pass through.
  return ending == 1 ? 0 : ending;
}

int16_t HiproBackend::io_voltage_present() {
  if (api_ == nullptr) return 0;
  uint8_t buffer[4] = {};
  api_->GetMeasuredIOVoltageValue(buffer);
  // The first byte is offset by 128 and scaled so that 128 steps span 3. For example, a byte of
  // 192 gives (192 - 128) * 3 / 128 = 1.5, inside the open window from 0.5 to 2.0, so the answer
  // is 1.
  const float v = static_cast<float>(static_cast<int>(buffer[0]) - 128) * 3.0f / 128.0f;
  return v > 0.5f && v < 2.0f ? 1 : 0;
}

}  // namespace dcommon
