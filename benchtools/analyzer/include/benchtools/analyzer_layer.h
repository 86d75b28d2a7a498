// The analyzer command layer of the bench programs: analyzer commands (a code and 16-bit
// arguments) as requests to sweeplink32, the waits for its ready state, the answer words,
// and one procedure per command. One code serves both programs; where Tubecast and
// Beamtrim differ, an AnalyzerPolicy says which rule holds. Frye6500_7000 (Tubecast) and
// BeamtrimAnalyzer (Beamtrim's Tst_Sys and Commands procedures) are the two builds.
//
// Every call blocks the calling thread. The waits read the injectable clock and sleep in
// short slices, so they end at once under FADERON_CLOCK=virtual; they process no window
// events but report their progress to a hook.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "benchtools/sweeplink_binding.h"

namespace benchtools {

// Results of the transport procedures.
enum AnalyzerResult : int16_t {
  kAnalyzerOk = 0,
  kAnswerRefused = -1,     // answer length out of range (or too short for the command)
  kNotReady = -2,          // ready time-out; from WaitDone: the analyzer has not polled
  kNotConnected = -10,     // Tubecast: the link is not connected
  kLevelDiffers = -100,    // Tubecast SetAmplitude: the level read back is not the one sent
};

// Where the two programs' builds differ.
struct AnalyzerPolicy {
  enum class MachineRule {
    ModelWord,  // Tubecast: 1 when answer element 8 is 7000, 2 when element 9 is also 1
    FirstWord,  // Beamtrim: 0 unless element 1 is 0x801C, then 1, or 2/3 for 7000/8000
  };
  int16_t last_index;        // highest element of the word arrays and row of the table
  bool connection_guard;     // -10 while not connected; a failed send disconnects
  bool fixed_ready_timeout;  // every ready wait allows 20000 ms (else the set time-out)
  bool offline_message;      // "FONIX off-line" when a send's ready wait fails
  MachineRule machine_rule;
};
inline constexpr AnalyzerPolicy kTubecastPolicy{300, true, true, false,
                                                AnalyzerPolicy::MachineRule::ModelWord};
inline constexpr AnalyzerPolicy kBeamtrimPolicy{1000, false, false, true,
                                                AnalyzerPolicy::MachineRule::FirstWord};

// Analyzer command codes.
namespace fonix {
inline constexpr uint16_t kSetAmplitude = 0, kSetDistortion = 1, kSetFrequency = 2,
                          kSetNoiseReduction = 4, kSelectSource = 11, kSetOption12 = 12,
                          kStartTest6500 = 16, kReadLevel = 21, kSweepData = 25,
                          kMachineType = 28, kReset = 38, kRunTest = 54, kStatus = 55,
                          kInstrumentState = 59, kSelectMode = 77, kSelectSource8000 = 106,
                          kIdle = 0x7FFF;
}  // namespace fonix

class AnalyzerLayer {
 public:
  // Called during every wait with the time waited so far and the wait's limit (ms).
  using ProgressHook = std::function<void(uint32_t elapsed_ms, uint32_t limit_ms)>;

  AnalyzerLayer(const AnalyzerPolicy& policy, SweeplinkBinding& sweeplink);
  virtual ~AnalyzerLayer() = default;

  // Channel 0 to 15 is COM1 to COM16.
  int16_t channel = 0;
  // Element 1: command code, 2: argument count n, 3..n+2: arguments (element 0 unused).
  std::vector<int16_t> commandWords;
  // Answer word k in element k + 1: 1 first word, 2 length word (0 once read), 3.. data.
  std::vector<int16_t> responseWords;
  // Column 1 of rows 1.. holds a copy of the last answer; columns 0 and 2 hold none.
  std::vector<std::array<int16_t, 3>> responseTable;
  // Words of the last answer, its first word and length word counted.
  int16_t answerLength = 0;
  // Tubecast: the link is open and answering; guards every transfer.
  bool fonixConnected = false;

  void SetProgressHook(ProgressHook hook) { progress_ = std::move(hook); }

  // The placeholder answer: elements and rows 1..100 hold 2000, element and row 2 hold 89.
  void PresetBuffers();
  // Waits the given seconds (rounded to whole milliseconds).
  void Delay(float seconds);
  // Sends commandWords: 0, or the failed ready wait's result (-2; Tubecast -10).
  int16_t SendCommand();
  // Reads the pending answer into responseWords and responseTable and releases it: 0, -1
  // (length word negative or the answer too long: nothing read, nothing released), -2, -10.
  int16_t ReceiveResponse();
  // SendCommand, a 0.2 s pause, ReceiveResponse; a failed send's result is returned.
  int16_t SendAndReceive();

  // Command 55, send only; the send's result.
  float GetStatus();
  // Command 28 through SendAndReceive, then the tool's machine-type rule.
  int32_t GetMachineType();
  int16_t SetNoiseReduction(int16_t value) { return Send(fonix::kSetNoiseReduction, {value}); }
  int16_t SetOption12(int16_t value) { return Send(fonix::kSetOption12, {value}); }
  int16_t SelectMode(int16_t value) { return Send(fonix::kSelectMode, {value}); }
  int16_t SetInstrumentState(int16_t a, int16_t b) {
    return Send(fonix::kInstrumentState, {a, b});
  }
  int16_t SelectToneMode() { return Send(fonix::kSetFrequency, {1000}); }

 protected:
  // Fills commandWords with code and arguments and sends them.
  int16_t Send(uint16_t code, std::initializer_list<int16_t> args);
  // The same through SendAndReceive.
  int16_t Exchange(uint16_t code, std::initializer_list<int16_t> args);
  // Open sequence: information request (the driver must answer as sweeplink32), close,
  // open, protocol mode, 9600 baud. False when the information check fails.
  bool Open();
  void Close();
  // Polls the status until the driver can take a packet and the analyzer polls: 0, or -2
  // once more than limit_ms have passed.
  int16_t WaitReadyFor(uint32_t limit_ms);
  // The set ready time-out in whole milliseconds.
  uint32_t ReadyLimit() const;
  // One request; the block is cleared first. Returns the function field.
  int32_t Request(uint32_t function, int32_t value = 0, int32_t index = 0);
  uint16_t Status() { return static_cast<uint16_t>(Request(0xFFFFFF13u)); }
  void Report(uint32_t elapsed, uint32_t limit) {
    if (progress_) progress_(elapsed < limit ? elapsed : limit, limit);
  }

  const AnalyzerPolicy& policy_;
  SweeplinkBinding& sweeplink_;
  SweeplinkRequest request_{};
  // Milliseconds a ready wait allows where the policy reads it; 20000 after a failed send.
  double ready_timeout_ms_ = 0;

 private:
  int16_t WaitReadyForTransfer();
  void SetCommand(uint16_t code, std::initializer_list<int16_t> args);

  ProgressHook progress_;
};

// Tubecast's build (module Frye6500_7000).
class Frye6500_7000 : public AnalyzerLayer {
 public:
  explicit Frye6500_7000(SweeplinkBinding& sweeplink)
      : AnalyzerLayer(kTubecastPolicy, sweeplink) {}

  // 0 = FONIX 6500 (or not recognised), 1 = 7000, 2 = 8000.
  int32_t fonixModel = 0;
  // Kept for the callers; the waits always allow 20000 ms.
  int32_t ReadyTimeout() const { return static_cast<int32_t>(ready_timeout_ms_); }
  void ReadyTimeout(int32_t ms) { ready_timeout_ms_ = ms; }

  bool OpenAnalyzer() { return Open(); }
  // Presets the buffers, opens the link ("RS232 link not enabled" and false when it cannot
  // be started), checks the analyzer and learns its model; fonixConnected says whether it
  // answered.
  bool ConnectAnalyzer();
  void CloseAnalyzer();
  // A time-out of 0 becomes 20000 (the caller's too); every wait allows 20000 ms.
  int16_t WaitReady(int16_t& timeout);

  // Command 0 with level x 100 (halves to even), then the level read back with command 21:
  // 0, the read-back exchange's failure, or -100 when the level read back differs (also
  // for a level outside -327.68..327.67 dB, which is not sent).
  int16_t SetAmplitude(double level);
  int16_t SetFrequency(int16_t hz) { return Send(fonix::kSetFrequency, {hz}); }
  int16_t SetDistortion(int16_t value) { return Send(fonix::kSetDistortion, {value}); }
  // Command 38; on a 7000 or 8000 also instrument state (1, 0) and mode 5.
  void DoReset();
  // 6500 and 7000: command 11 (a source of 2 becomes 1, also in the caller's variable);
  // 8000: command 106.
  int16_t SelectSource(int16_t& source);
  int16_t SelectSpeakerSource();
  int16_t SelectTelecoilSource();
  // 7000 and 8000: mode 10; 6500: command 2 with 1000.
  int16_t SetSweepMode();
  // 7000 and 8000: command 54 with 1; 6500: command 16.
  int16_t RunTest();
  // Command 25 with 0 through SendAndReceive: the exchange's failure, -1 when the answer
  // holds fewer than the 75 words that carry 64 points, else 0.
  int16_t GetSweepData();
  // Points of the last answer (rows 12.. of responseTable / 100) into points[0..last],
  // only as far as the answer and points reach; returns how many were copied.
  int GetSweepPoints(std::span<float> points, int last);
};

// Beamtrim's build (modules Tst_Sys and Commands).
class BeamtrimAnalyzer : public AnalyzerLayer {
 public:
  explicit BeamtrimAnalyzer(SweeplinkBinding& sweeplink)
      : AnalyzerLayer(kBeamtrimPolicy, sweeplink) {}

  // Sounds the beep of a done wait that ran out of time.
  void SetBeepHook(std::function<void()> beep) { beep_ = std::move(beep); }

  // 0 started, 1 failed.
  int16_t OpenAnalyzer() { return Open() ? 0 : 1; }
  void CloseAnalyzer() { Close(); }
  void SetReadyTimeout(int16_t ms) { ready_timeout_ms_ = ms; }
  int16_t WaitReady() { return WaitReadyFor(ReadyLimit()); }
  // Polls the status without pause: 0 when ready, -2 when the analyzer has not polled,
  // -1 (with a beep) after 1000 ms.
  int16_t WaitDone();

  // Command 0 with level x 100, send only (a level outside -327..327 dB is not sent: -100).
  int16_t SetAmplitude(int16_t level);
  int16_t DoReset() { return Send(fonix::kReset, {}); }
  int16_t RunTestAndReceive(int16_t value) { return Exchange(fonix::kRunTest, {value}); }
  int16_t StartTest6500() { return Send(fonix::kStartTest6500, {}); }
  int16_t SendIdle() { return Send(fonix::kIdle, {}); }
  // Command 25 with 0, sent at most three times while the send fails (each failure shows
  // "FONIX off-line"), then the done wait and the answer. Returns the last failed send's
  // result, else the answer's.
  int16_t RunSweep();

 private:
  std::function<void()> beep_;
};

}  // namespace benchtools
