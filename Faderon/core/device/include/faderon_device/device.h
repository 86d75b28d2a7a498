// Faderon's device layer: giving every driver the programming interface, opening and
// closing them all, detecting and identifying the aid on each side, turning the audio on,
// and the re-detect, load and lock sequences before settings are written into an aid.
//
// Everything runs on the user-interface thread and blocks in the driver calls. Every driver
// answer goes to State().LastResult at once. The drivers are bound on first use (binding.h).
// Messages to the user go through ShowMessage (faderon/report.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "faderon/report.h"

namespace faderon {

// ---- Interface set-up, detection and identification ----------------------------------------

// Selects the side on the driver of a platform code (1 and 2: the ZK driver); returns the
// driver's answer. Code 10 and unknown codes call nothing and return LastResult unchanged.
int16_t SetSideChannel(int32_t channel, int16_t platform_code);
// Hands Active_Programmer to every driver, then initialises them in order, stopping at the
// first failure; sets InterfaceReady. A driver whose library is not installed (named at
// start-up) takes no part. Returns 0 when every driver initialised.
int16_t InitAllDrivers();
// Closes every installed driver in order; LastResult ends with the last one's answer.
void CloseAllDrivers();
// Detects and identifies the aid on a side (the caller sets ActiveEar and RLChannel to it).
int16_t DetectSide(int16_t side);
// The file of the platform's driver library ("libVeltra8.so") when it is not installed;
// empty when it is, or when the code has no driver.
std::string MissingDriverLibrary(int16_t platform_code);
// Circuit type, platform code and the platform driver's own detection, from the generic
// identity that DetectSide read into Veltra8Detect[side].
int16_t IdentifyCircuit(int16_t side);

// ---- Audio on, re-detect and load ------------------------------------------------------------

// Audio on for the active side's platform (CurrentProgram where the driver takes one).
int16_t AudioOn();

// ---- Detecting both sides ----------------------------------------------------------------------

// The device calls and the message box detection goes through; each defaults to the real
// one. The selection window hands its replaceable device table and its own message boxes.
struct DetectionCalls {
  std::function<int16_t()> InitAllDrivers = [] { return faderon::InitAllDrivers(); };
  std::function<int16_t(int16_t side)> DetectSide = [](int16_t side) { return faderon::DetectSide(side); };
  std::function<int16_t(int32_t channel, int16_t platform_code)> SetSideChannel =
      [](int32_t channel, int16_t code) { return faderon::SetSideChannel(channel, code); };
  std::function<int16_t()> AudioOn = [] { return faderon::AudioOn(); };
  // Shows text; ok_cancel asks with OK and Cancel buttons (the answer changes nothing).
  std::function<void(const std::string& text, bool ok_cancel)> Message =
      [](const std::string& text, bool) { ShowMessage(text); };
};

// The Detect button's work: refuses in simulation, initialises the drivers when the
// interface is not ready, then DetectBothSides. Returns LastResult.
int16_t CheckAndDetect(const DetectionCalls& calls = {});
// Detects left then right, classifies the pair into DetectState (1 left only, 2 right only,
// 3 both, 49 none, 98 mismatched pair, which is refused and cleared, asking with OK and
// Cancel), sets the presence flags and turns the audio on for the sides found, LastResult
// taking each answer; the left side stays active when found. A non-zero LastResult is then
// shown as "Error #n - <text>".
void DetectBothSides(const DetectionCalls& calls = {});

// Re-detects the active side into the platform's scratch identity and compares it with the
// side's identity: 0 same aid, 96 manufacturer number changed, 97 platform id changed, 98 no
// aid answered (ZK1 and ZK2), or the detection's own error. The side's configuration record
// is left exactly as it was and handed to the driver again.
int16_t Redetect_ZK12();
int16_t Redetect_ZK3();
int16_t Redetect_Ferrin();
int16_t Redetect_Quorl();
int16_t Redetect_QuorlNR();
int16_t Redetect_QuorlDP8();
int16_t Redetect_Kelvade();
int16_t Redetect_Brisko();
int16_t Redetect_Klvd450();
int16_t Redetect_Veltra8();
int16_t Redetect_Veltra4();
int16_t Redetect_Veltra6();

// Re-detect, load a page (passed to the driver's Load unchanged), lock when lock is -1
// (750 ms after the load, only when it succeeded), then audio on. A changed or missing aid
// refuses the load. Returns the result, also in LastResult.
int16_t LoadToAid_ZK12(int16_t page, int16_t lock);
int16_t LoadToAid_ZK3(int16_t page, int16_t lock);
int16_t LoadToAid_Ferrin(int16_t page, int16_t lock);
int16_t LoadToAid_QuorlNR(int16_t page, int16_t lock);
int16_t LoadToAid_QuorlDP8(int16_t page, int16_t lock);
int16_t LoadToAid_Quorl(int16_t page, int16_t lock);
int16_t LoadToAid_Kelvade(int16_t page, int16_t lock);
int16_t LoadToAid_Klvd450(int16_t page, int16_t lock);
int16_t LoadToAid_Veltra8(int16_t page, int16_t lock);
int16_t LoadToAid_Veltra4(int16_t page, int16_t lock);
int16_t LoadToAid_Brisko(int16_t page, int16_t lock);
// Veltra6: the flags (non-zero) choose parameters, configuration and manufacturer data area.
int16_t LoadToAid_Veltra6(int16_t params, int16_t config, int16_t mda, int16_t lock);

// Message texts of the sequences.
inline constexpr const char* kMsgAidChanged =
    "Connected hearing aid has changed since last detect.  Redetect the aid before loading";
inline constexpr const char* kMsgManfChanged =
    "Manf ID in Connected hearing aid has changed since last detect.  Redetect the aid before loading.";
inline constexpr const char* kMsgTypeChanged =
    "Connected hearing aid type has been changed since last detect.  Redetect the aid before loading.";
inline constexpr const char* kMsgNoAid = "No Hearing Aid Attached";
inline constexpr const char* kMsgMismatch =
    "Mismatched pair: Both sides must have same circuit type for binaural use in Faderon.";
inline constexpr const char* kMsgSimulationDetect =
    "Simulation Mode - Change Programming Interface before using Detect";
inline constexpr const char* kMsgNoProgrammer = "Unable to connect to programmer.";

// Re-detect results.
inline constexpr int16_t kManfChanged = 96;
inline constexpr int16_t kPlatformChanged = 97;
inline constexpr int16_t kNoAidAnswered = 98;

}  // namespace faderon
