// Faderon's process-wide state: one instance for the whole run, shared by every window, the
// device layer, the program-file code and the fitting screens.
//
// Per-side values are arrays of two: index 0 left, 1 right. Every value starts at 0, false
// or empty; start-up (settings load and the selection window) gives the real start values.
// The per-platform record sets (parameters, configuration, identity, saved copies) live
// beside this state in their own module, since their types belong to the drivers.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>

namespace faderon {

// Stored window position meaning "no position": the window keeps its own start-up place.
inline constexpr int32_t kNoPosition = INT32_MIN;

// Values of DetectState.
inline constexpr int16_t kDetectLeftOnly = 1;
inline constexpr int16_t kDetectRightOnly = 2;
inline constexpr int16_t kDetectBoth = 3;
inline constexpr int16_t kDetectNone = 49;
inline constexpr int16_t kDetectMismatch = 98;

struct ProcessState {
  // --- Programming interface, sides, platforms -------------------------------------------
  // Interface handed to every driver: 0 HI-PRO, 1 PCMCIA card, 2 simulation, 3 NOAHlink,
  // 4 Tavix box, 5 e-MiniTec; -1 when never stored (settings).
  int32_t Active_Programmer = 0;
  int16_t ActiveEar = 0;         // active side, 0 left or 1 right
  int32_t RLChannel = 0;         // side handed to the drivers; kept equal to ActiveEar
  int16_t CurrentProgram = 0;    // program shown on the fitting screens, 0..4
  // Platform code per side (1..14), 0 when the side holds no aid. Detection clears it.
  std::array<int16_t, 2> PlatformCode{};
  // Platform code the fitting screens, their dialogs and the copy tools choose by; a failed
  // detection leaves it alone.
  std::array<int16_t, 2> ScreenPlatformCode{};
  std::array<int16_t, 2> CircuitType{};   // chip variant; -1 = no identified aid
  // Firmware version: left major, left minor, right major, right minor.
  std::array<int16_t, 4> AmpVersion{};
  std::array<bool, 2> PlusVariant{};      // newer ("plus") variant of its platform
  bool FerrinExtendedVC = false;          // last Ferrin aid has firmware 2 or later
  bool RockerVC = false;                  // the aid's volume control is a rocker
  int16_t VCModeOption = 0;               // VC mode word derived from RockerVC
  int16_t VCTypeIndex = 0;                // Quorl-family VC type last closed in its configuration dialog
  bool QuorlNRChip22 = false;             // last QuorlNR aid carries the second chip code
  // The ZK1 aid of the side shown carries the one manufacturer number that unlocks the
  // resonance-boost controls; every fitting screen clears it when it opens.
  bool SpecialMode = false;
  // Voice-prompt language of a Veltra8 aid: 0 English custom, 1 English, 2 Russian,
  // 3 Turkish, 4 Chinese, 5 German.
  std::array<int16_t, 2> VoicePromptLanguage{};
  bool SimulationMode = false;            // interface 2: no device input or output
  bool InterfaceReady = false;            // every driver initialised with the interface
  // Outcome of the last detection: kDetectLeftOnly, kDetectRightOnly, kDetectBoth,
  // kDetectNone or kDetectMismatch.
  int16_t DetectState = 0;
  bool AidDetected = false;               // an aid was found since the interface was chosen
  bool LeftPresent = false;
  bool RightPresent = false;
  bool LeftRead = false;                  // read by its fitting screen since the last detect
  bool RightRead = false;
  // Per side, while it does not count as read: the sections (bit 0 parameters, bit 1
  // configuration) that the screen read from the aid or wrote to it since the last detect.
  std::array<uint8_t, 2> SectionsSeen{};
  // Neither side counts as read, nor any section of it.
  void ForgetReads() {
    LeftRead = RightRead = false;
    SectionsSeen = {};
  }
  int16_t LastResult = 0;                 // result of the latest driver call (errorCode)
  int16_t LastResult2 = 0;                // result of the engineering and data-log calls
  // A configuration dialog's user changed the microphone calibration or spacing; the dialog
  // then lets the calibration words through the write guard.
  bool CalibrationChanged = false;
  std::array<int16_t, 2> SelectedManufacturer{};  // 0..256
  bool LoggingOn = false;                 // handed to FileUtilities::DoLogging
  std::string IconPath;                   // windows' icon file; empty when missing
  std::string VersionText;                // "Faderon Software v<major>.<minor>.<revision>"
  std::string ProgrammerTitle;            // title of the platform screen being opened
  int16_t ScreenTwipsPerPixelX = 0;

  // --- Settings (kept in the settings store, see settings.h) ------------------------------
  bool UseSelectorList = false;           // fixed transducer lists instead of model folders
  bool OrigPgmFormat = false;             // save program files in the older format
  bool useHighLowParadigm = false;        // Veltra6 screen uses the High/Low view
  // Window positions in twips; kNoPosition when none is stored.
  int32_t SelectorPositionX = 0;
  int32_t SelectorPositionY = 0;
  int32_t FaderonPositionX = 0;           // fitting screens (one position for all)
  int32_t FaderonPositionY = 0;
  int32_t TrimmerWindowPositionX = 0;     // trimmer and control-mapping dialogs
  int32_t TrimmerWindowPositionY = 0;
  bool bLowGainValuesAtLinearThresh = false;  // Veltra6 High/Low view option
  int16_t HLgainValuesShowType = 0;           // Veltra6 High/Low view option
  // Microphone and receiver last chosen on each platform's fitting screen.
  std::string Zk1Mic, Zk1Rec, Zk2Mic, Zk2Rec, Zk3Mic, Zk3Rec;
  std::string QuorlMic, QuorlRec, QuorlNrMic, QuorlNrRec;
  std::string BriskoMic, BriskoRec, FerrinMic, FerrinRec, TamselMic, TamselRec;
  std::string Kvd150Mic, Kvd150Rec, Kvd450Mic, Kvd450Rec, CegMic, CegRec;
  std::string Veltra6Mic, Veltra6Rec, Veltra4Mic, Veltra4Rec, Veltra8Mic, Veltra8Rec;
};

// The one process-wide instance.
ProcessState& State();

}  // namespace faderon
