/*
 * Carries analyzer commands over sweeplink32 requests. Every driver call goes through Request,
 * which clears the shared request_ block, sets function, value, index and channel, and returns the
 * function field the driver writes back. SendCommand waits for the ready status, puts commandWords
 * one word per request and sends them. ReceiveResponse waits again, reads the length word and then
 * every answer word, releases the answer and copies it to column 1 of responseTable. Send and
 * Exchange fill commandWords first; the policy chooses the guard, the wait limit, the message and
 * the machine-type rule.
 */
#include "benchtools/analyzer_layer.h"

#include <algorithm>
#include <cmath>

#include "faderon/report.h"
#include "sysclock/clock.h"

namespace benchtools {
namespace {

// Function words as the layer writes them: a 16-bit code with 0xFFFF above it.
constexpr uint32_t kInformation = 0xFFFFFFFFu;
constexpr uint32_t kOpenClose = 0xFFFFFF00u;
constexpr uint32_t kProtocol = 0xFFFFFF10u;
constexpr uint32_t kRate9600 = 0x000000E3u;
constexpr uint32_t kSend = 0xFFFFFF15u;
constexpr uint32_t kRelease = 0xFFFFFF16u;
constexpr uint32_t kPutWord = 0xFFFFFF23u;
constexpr uint32_t kGetWord = 0xFFFFFF26u;
// Index values for the open/close and protocol requests; Open passes kSettingOff, then kSettingOn,
// so the port is closed before it is opened.
constexpr int32_t kSettingOn = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kSettingOff = static_cast<int32_t>(0xFFFFFF00u);

// A transfer needs the ready bit set and the silent bit clear; WaitDone stops on either bit and
// returns -2 for silent.
constexpr uint16_t kStatusReady = 0x0001;
constexpr uint16_t kStatusSilent = 0x0040;
constexpr uint32_t kLongWaitMs = 20000;
constexpr uint32_t kDoneWaitMs = 1000;
// Longest sleep inside a wait; the done wait polls after every millisecond.
constexpr uint32_t kSliceMs = 10;

constexpr const char* kOffline = "FONIX off-line";
constexpr const char* kLinkNotEnabled = "RS232 link not enabled";

// Unsigned subtraction keeps the elapsed time right across one wrap of the millisecond tick.
uint32_t Since(uint32_t start) { return sysclock::tick_ms() - start; }

void Show(const char* text) { faderon::ShowOkMessage({text, "", faderon::MessageIcon::None}); }

}  // namespace

// Each array has last_index + 1 entries, so elements 1..last_index are addressed directly: 301
// entries for Tubecast, 1001 for Beamtrim.
AnalyzerLayer::AnalyzerLayer(const AnalyzerPolicy& policy, SweeplinkBinding& sweeplink)
    : commandWords(static_cast<size_t>(policy.last_index) + 1),
      responseWords(static_cast<size_t>(policy.last_index) + 1),
      responseTable(static_cast<size_t>(policy.last_index) + 1),
      policy_(policy),
      sweeplink_(sweeplink) {}

int32_t AnalyzerLayer::Request(uint32_t function, int32_t value, int32_t index) {
  // The whole block is cleared so that no field of an earlier request reaches the driver. When the
  // binding fails, the block stays as written here, so the function code itself comes back.
  request_ = SweeplinkRequest{};
  request_.function = static_cast<int32_t>(function);
  request_.value = value;
  request_.index = index;
  request_.channel = channel;
  sweeplink_.Call(request_);
  return request_.function;
}

bool AnalyzerLayer::Open() {
  request_ = SweeplinkRequest{};
  request_.function = static_cast<int32_t>(kInformation);
  request_.channel = channel;
  if (!sweeplink_.Call(request_)) return false;
  // The information answer must carry at least 48 in the low 16 bits of its function field and
  // 0xFFFF in the low 16 bits of its channel; otherwise nothing more is sent.
  if (static_cast<uint16_t>(request_.function) < 48 ||
      static_cast<uint16_t>(request_.channel) != 0xFFFF)
    return false;
  Request(kOpenClose, 0, kSettingOff);
  Request(kOpenClose, 0, kSettingOn);
  Request(kProtocol, 0, kSettingOn);
  Request(kRate9600);
  return true;
}

void AnalyzerLayer::Close() { Request(kOpenClose, 0, kSettingOff); }

// Needs last_index of at least 100. An answerLength of 101 lets GetSweepPoints read 64 placeholder
// points of 2000 / 100 = 20 from rows 12..75.
void AnalyzerLayer::PresetBuffers() {
  for (size_t i = 1; i <= 100; ++i) {
    responseWords[i] = 2000;
    responseTable[i][1] = responseTable[i][2] = 2000;
  }
  responseWords[2] = 89;
  responseTable[2][1] = responseTable[2][2] = 89;
  answerLength = 101;
}

void AnalyzerLayer::Delay(float seconds) {
  // Example: 0.2 s gives 200 ms. A negative or NaN time gives no wait, and very long times are
  // capped near 4e9 ms to fit uint32_t.
  const double ms = std::nearbyint(static_cast<double>(seconds) * 1000.0);
  const uint32_t wait = ms > 0 ? static_cast<uint32_t>(std::fmin(ms, 4.0e9)) : 0;
  const uint32_t start = sysclock::tick_ms();
  // Elapsed time comes from the clock, not from summing sleeps, so an oversleep shortens the
  // remaining slices.
  for (uint32_t waited = 0; waited < wait; waited = Since(start))
    sysclock::sleep_ms(std::min(kSliceMs, wait - waited));
}

uint32_t AnalyzerLayer::ReadyLimit() const {
  // Zero for a non-positive or NaN time-out; otherwise the time-out rounded to whole milliseconds.
  if (!(ready_timeout_ms_ > 0)) return 0;
  return static_cast<uint32_t>(std::fmin(std::nearbyint(ready_timeout_ms_), 4.0e9));
}

// The status is polled every 0.5 s. The limit is tested after the pause, against the time noted
// before it, so a 20000 ms wait ends after a poll noted past 20000 and sleeps up to half a second
// more. Progress is clamped to the limit.
int16_t AnalyzerLayer::WaitReadyFor(uint32_t limit_ms) {
  const uint32_t start = sysclock::tick_ms();
  for (;;) {
    const uint16_t status = Status();
    if ((status & kStatusReady) && !(status & kStatusSilent)) return kAnalyzerOk;
    const uint32_t noted = Since(start);
    Report(noted, limit_ms);
    Delay(0.5f);
    if (noted > limit_ms) return kNotReady;
  }
}

int16_t AnalyzerLayer::WaitReadyForTransfer() {
  // Tubecast returns -10 without polling while disconnected and always allows 20000 ms; Beamtrim
  // uses the set time-out.
  if (policy_.connection_guard && !fonixConnected) return kNotConnected;
  return WaitReadyFor(policy_.fixed_ready_timeout ? kLongWaitMs : ReadyLimit());
}

int16_t AnalyzerLayer::SendCommand() {
  if (policy_.connection_guard && !fonixConnected) return kNotConnected;
  // Arguments start at element 3, so n arguments need elements up to n + 2. A negative count, or
  // one that reaches past last_index, gets -1 before any wait.
  const int n = commandWords[2];
  // The packet must lie within commandWords.
  if (n < 0 || n + 2 > policy_.last_index) return kAnswerRefused;
  const int16_t ready = WaitReadyForTransfer();
  // After a failed wait Tubecast is marked disconnected, so later transfers return -10 until it
  // reconnects; Beamtrim shows the off-line message. Waits that read the time-out then allow 20000
  // ms.
  if (ready < 0) {
    if (policy_.connection_guard) fonixConnected = false;
    if (policy_.offline_message) Show(kOffline);
    ready_timeout_ms_ = kLongWaitMs;
    return ready;
  }
  // Element i goes to driver word i - 1: the code is word 0, the count is word 1, and the
  // arguments follow.
  for (int i = 1; i <= n + 2; ++i) Request(kPutWord, commandWords[static_cast<size_t>(i)], i - 1);
  Request(kSend);
  return kAnalyzerOk;
}

int16_t AnalyzerLayer::ReceiveResponse() {
  const int16_t ready = WaitReadyForTransfer();
  if (ready < 0) return ready;
  // Index 1 asks for the length word. The driver returns it in the index field, and each word read
  // later in the channel field.
  Request(kGetWord, 0, 1);
  const int n = static_cast<int16_t>(request_.index);
  const int total = n + 2;
  // Example with last_index 300: a length word of 297 gives 299 words, which are read; 298 gives
  // 300, which is refused with the answer unreleased and the buffers unchanged.
  if (n < 0 || total >= policy_.last_index) return kAnswerRefused;
  for (int i = 1; i <= total; ++i) {
    Request(kGetWord, 0, i - 1);
    responseWords[static_cast<size_t>(i)] = static_cast<int16_t>(request_.channel);
  }
  Request(kRelease);
  for (int i = 1; i <= total; ++i)
    responseTable[static_cast<size_t>(i)][1] = responseWords[static_cast<size_t>(i)];
  answerLength = static_cast<int16_t>(total);
  // The length word is cleared only in responseWords; row 2 of the table keeps it.
  responseWords[2] = 0;
  return kAnalyzerOk;
}

int16_t AnalyzerLayer::SendAndReceive() {
  if (policy_.connection_guard && !fonixConnected) return kNotConnected;
  const int16_t sent = SendCommand();
  if (sent != 0) return sent;
  // The 0.2 s pause separates the send from the answer's ready wait.
  Delay(0.2f);
  return ReceiveResponse();
}

void AnalyzerLayer::SetCommand(uint16_t code, std::initializer_list<int16_t> args) {
  commandWords[1] = static_cast<int16_t>(code);
  commandWords[2] = static_cast<int16_t>(args.size());
  size_t i = 3;
  for (int16_t a : args) commandWords[i++] = a;
}

int16_t AnalyzerLayer::Send(uint16_t code, std::initializer_list<int16_t> args) {
  SetCommand(code, args);
  return SendCommand();
}

int16_t AnalyzerLayer::Exchange(uint16_t code, std::initializer_list<int16_t> args) {
  SetCommand(code, args);
  return SendAndReceive();
}

// Returns only the send's result, as a float; no answer is read.
float AnalyzerLayer::GetStatus() { return Send(fonix::kStatus, {}); }

int32_t AnalyzerLayer::GetMachineType() {
  // The exchange's result is not checked, so the rule reads whatever responseWords hold, such as
  // the placeholder, whose element 8 holds 2000.
  Exchange(fonix::kMachineType, {});
  // Answer word 7, in element 8, holds the model; word 8, in element 9, is the flag that turns a
  // 7000 into an 8000.
  const bool is7000 = responseWords[8] == 7000;
  const bool is8000 = is7000 && responseWords[9] == 1;
  if (policy_.machine_rule == AnalyzerPolicy::MachineRule::ModelWord)
    return is8000 ? 2 : is7000 ? 1 : 0;
  // The first word must be 0x8000 + 28 (0x801C); any other gives 0.
  if (static_cast<uint16_t>(responseWords[1]) != 0x8000 + fonix::kMachineType) return 0;
  return is8000 ? 3 : is7000 ? 2 : 1;
}

// Tubecast

bool Frye6500_7000::ConnectAnalyzer() {
  // Presetting first gives later procedures the placeholder if the analyzer never answers.
  PresetBuffers();
  if (!OpenAnalyzer()) {
    Show(kLinkNotEnabled);
    fonixConnected = false;
    return false;
  }
  // Set before the status so the guard lets the send through; a failed send clears it again inside
  // SendCommand. The 2000 ms time-out is only stored.
  fonixConnected = true;
  ReadyTimeout(2000);
  if (GetStatus() >= 0) {
    fonixConnected = true;
    fonixModel = GetMachineType();
  } else {
    fonixConnected = false;
  }
  // True whenever the link opened, even if the analyzer stayed silent.
  return true;
}

void Frye6500_7000::CloseAnalyzer() {
  Close();
  fonixConnected = false;
}

int16_t Frye6500_7000::WaitReady(int16_t& timeout) {
  if (!fonixConnected) return kNotConnected;
  // Example: a timeout of 0 becomes 20000, in the caller's variable too; a negative one allows 0
  // ms.
  if (timeout == 0) timeout = static_cast<int16_t>(kLongWaitMs);
  return WaitReadyFor(timeout > 0 ? static_cast<uint32_t>(timeout) : 0);
}

int16_t Frye6500_7000::SetAmplitude(double level) {
  // nearbyint uses the current rounding mode, which is to-nearest-even by default: 31.6 gives
  // 3160.
  const double word = std::nearbyint(level * 100.0);
  if (!(word >= INT16_MIN && word <= INT16_MAX)) return kLevelDiffers;
  const auto sent = static_cast<int16_t>(word);
  Send(fonix::kSetAmplitude, {sent});
  const int16_t result = Exchange(fonix::kReadLevel, {});
  if (result != 0) return result;
  // Answer word 2, in element 3, holds the level read back.
  return responseWords[3] != sent ? kLevelDiffers : kAnalyzerOk;
}

void Frye6500_7000::DoReset() {
  Send(fonix::kReset, {});
  if (fonixModel == 1 || fonixModel == 2) {
    SetInstrumentState(1, 0);
    SelectMode(5);
  }
}

int16_t Frye6500_7000::SelectSource(int16_t& source) {
  if (fonixModel == 0 || fonixModel == 1) {
    // The caller's variable changes too, so a telecoil source of 2 goes to a 6500 or 7000 as 1.
    if (source == 2) source = 1;
    return Send(fonix::kSelectSource, {source});
  }
  return Send(fonix::kSelectSource8000, {source});
}

int16_t Frye6500_7000::SelectSpeakerSource() {
  int16_t source = 0;
  return SelectSource(source);
}

int16_t Frye6500_7000::SelectTelecoilSource() {
  int16_t source = 2;
  return SelectSource(source);
}

int16_t Frye6500_7000::SetSweepMode() {
  if (fonixModel == 1 || fonixModel == 2) return SelectMode(10);
  return Send(fonix::kSetFrequency, {1000});
}

int16_t Frye6500_7000::RunTest() {
  if (fonixModel == 1 || fonixModel == 2) return Send(fonix::kRunTest, {1});
  return Send(fonix::kStartTest6500, {});
}

int16_t Frye6500_7000::GetSweepData() {
  // Cleared first, so an exchange that fails before reading leaves zeros here and not an older
  // answer.
  for (size_t i = 0; i <= 63; ++i) responseWords[i] = 0;
  const int16_t result = Exchange(fonix::kSweepData, {0});
  if (result != 0) return result;
  // First word, length word, nine words, then the 64 points.
  return answerLength < 75 ? kAnswerRefused : kAnalyzerOk;
}

int Frye6500_7000::GetSweepPoints(std::span<float> points, int last) {
  // Rows 12 + i of the last answer only, within the table.
  const int rows = std::min<int>(answerLength, policy_.last_index);
  // Example: 18 data words give answerLength 20, so end is 8 and rows 12..20 give 9 points. An
  // answer of fewer than 13 words gives a negative end and copies nothing.
  const int end = std::min({last, rows - 12, static_cast<int>(points.size()) - 1});
  for (int i = 0; i <= end; ++i)
    points[static_cast<size_t>(i)] =
        static_cast<float>(responseTable[static_cast<size_t>(12 + i)][1]) / 100.0f;
  return end < 0 ? 0 : end + 1;
}

// Beamtrim

int16_t BeamtrimAnalyzer::WaitDone() {
  // The time-out is tested before the status, so a status seen at or after 1000 ms still ends in
  // -1 and the beep. When both bits are set, silent wins over ready.
  const uint32_t start = sysclock::tick_ms();
  for (;;) {
    const uint16_t status = Status();
    const uint32_t waited = Since(start);
    Report(waited, kDoneWaitMs);
    if (waited >= kDoneWaitMs) {
      if (beep_) beep_();
      return kAnswerRefused;
    }
    if (status & (kStatusReady | kStatusSilent)) return (status & kStatusSilent) ? kNotReady : 0;
    sysclock::sleep_ms(1);
  }
}

int16_t BeamtrimAnalyzer::SetAmplitude(int16_t level) {
  const int word = level * 100;
  // Example: 327 gives 32700 and is sent; 328 gives 32800 and returns -100 with no request.
  if (word < INT16_MIN || word > INT16_MAX) return kLevelDiffers;
  return Send(fonix::kSetAmplitude, {static_cast<int16_t>(word)});
}

int16_t BeamtrimAnalyzer::RunSweep() {
  int16_t sent = 0;
  // Each failed send shows the message and sets 20000 ms, so each later try waits that long.
  for (int attempt = 0; attempt < 3; ++attempt) {
    sent = Send(fonix::kSweepData, {0});
    if (sent >= 0) break;
  }
  if (sent < 0) return sent;
  // The done wait's result is not used; ReceiveResponse runs its own ready wait.
  WaitDone();
  return ReceiveResponse();
}

}  // namespace benchtools
