/*
 * Works the programmer-interface drivers for a two-sided bench. It initialises and closes every
 * listed driver, detects which circuit sits on the left and right channel, and picks one side. It
 * then loads a fixed test setup into that side's device and exchanges microphone, receiver and
 * frequency-response curves with its driver. Detection runs the driver from Veltra8Driver() first;
 * its record becomes a circuit type, then a platform row naming the driver and the call sequences
 * used afterwards. Per-platform parameter and config records and per-driver curve sets persist
 * between calls, and hybridConfigResult carries the last driver status into the error boxes.
 */
#include "tubecast/hybrid_drivers.h"

#include <cstring>
#include <string>

#include "formkit/dialogs.h"
#include "tubecast/general.h"

namespace tubecast {

using faderon::device::Entry;

namespace {

// Shows the text with a single OK button; the icon defaults to none, so plain notices need only
// the text.
void Box(const std::string& text, fk::MsgIcon icon = fk::MsgIcon::None) {
  fk::msgBox(QString::fromStdString(text), fk::MsgButtons::OK, icon);
}

// Stage 1: the circuit type of a detected platform id and algorithm version.
int16_t CircuitType(int16_t id, int16_t major, int16_t minor) {
  // Ids 2, 6, 10 and 14 are split by version, e.g. id 6 at 4.12 gives 50, at 4.3 gives 6, and at
  // 3.x gives 4. Ids 9, 11 and 15 fold into 9. Any other id passes through unchanged, so an
  // unrecognised id becomes a circuit type that PlatformOfCircuit may not find.
  switch (id) {
    case 2: return minor == 18 ? 3 : 2;
    case 6: return major < 4 ? 4 : minor >= 10 ? 50 : 6;
    case 9: case 11: case 15: return 9;
    case 10: case 14: return major == 4 ? 51 : 10;
    default: return id;
  }
}

}  // namespace

// Each driver gets the programmer type before its initialize entry; a failed set_interface_type
// only shows a box and does not stop the loop. Initialize failures are gathered into one box
// listing every failed label, with the text of the first failure code only. Any failure skips
// ConfigureForTest entirely.
void HybridDrivers::InitializeDrivers() {
  std::string text = "The following programmer interface drivers could not be initialized:\r\r";
  int failures = 0;
  int16_t first = 0;
  for (const DriverRow& d : Drivers()) {
    // The CorvaneEG driver is skipped unless corvaneEGEnabled is set; CloseDrivers applies the
    // same test, so a disabled driver is neither initialised nor closed.
    if (d.id == faderon::device::DriverId::CorvaneEG && !g_.corvaneEGEnabled) continue;
    if (Entry<int16_t(int16_t)>(d.id, d.setInterfaceType)(static_cast<int16_t>(g_.programmerType)) != 0)
      Box("Error: set_interface_type", fk::MsgIcon::Exclamation);
    const int16_t r = Entry<int16_t()>(d.id, d.initialize)();
    if (r != 0) {
      text += std::string("     ") + d.label + "\r";
      // The post-increment compares the old count, so only the first failure stores its code in
      // first.
      if (failures++ == 0) first = r;
    }
  }
  if (failures > 0) {
    Box(text + " : " + General::DriverErrorText(first));
    return;
  }
  ConfigureForTest();
}

// Closes in table order and ignores every close result.
void HybridDrivers::CloseDrivers() {
  for (const DriverRow& d : Drivers()) {
    if (d.id == faderon::device::DriverId::CorvaneEG && !g_.corvaneEGEnabled) continue;
    Entry<int16_t()>(d.id, d.close)();
  }
}

// Any side other than 1 selects the platform at index 0, while hybridSide keeps the raw value for
// SetCurve and GetCurve. With no platform on that side (code 0 or unknown), no driver is called
// and 0 is returned as success.
int16_t HybridDrivers::SetRLChannel(int16_t side) {
  hybridSide = side;
  const PlatformRow* p = Platform(hybridPlatformCode[side == 1 ? 1 : 0]);
  if (p == nullptr) return 0;
  return Entry<int16_t(int16_t)>(p->driver->id, p->driver->setRLChannel)(side);
}

void HybridDrivers::SelectChannel() {
  // Both sides are seeded with code 14, whose row uses the Veltra8Driver() driver. This lets
  // SetRLChannel switch each channel through that driver before the side is detected. Side 1's
  // switch below still uses the seed because only side 0 has been detected by then.
  hybridPlatformCode = {14, 14};
  SetRLChannel(0);
  DetectAll();
  SetRLChannel(1);
  DetectAll();
  // Ends on channel 0, so only the right-side outcomes below need to switch to channel 1.
  SetRLChannel(0);
  const bool left = hybridPlatformCode[0] != 0, right = hybridPlatformCode[1] != 0;
  // With no circuit on either side, the box's answer is ignored. A single detected side is taken
  // without asking; when both are found the user picks, and any answer other than Yes chooses the
  // right.
  if (!left && !right) {
    g_.hybridConnectState = 49;
    fk::msgBox(QStringLiteral("No Circuit Detected"), fk::MsgButtons::OKCancel);
  } else if (left && !right) {
    g_.hybridConnectState = 1;
  } else if (!left) {
    g_.hybridConnectState = 2;
    SetRLChannel(1);
  } else if (fk::msgBox(QStringLiteral("Can only use one channel. Want to use left?"),
                        fk::MsgButtons::YesNo) == fk::MsgAnswer::Yes) {
    g_.hybridConnectState = 1;
  } else {
    g_.hybridConnectState = 2;
    SetRLChannel(1);
  }
}

// Indexing creates the record for a new (driver, side) pair on first use, so each driver keeps one
// detect record per side.
uint8_t* HybridDrivers::DetectRecord(const DriverRow& d, int side) {
  return detect_[{d.id, side}].data();
}

// A first-stage detect failure clears the side and returns the driver's code. On success
// hybridResult is 0 when DetectWithDriver starts, so a row without second detection reports
// success.
int16_t HybridDrivers::DetectAll() {
  const int side = static_cast<int>(Side());
  const DriverRow& v8 = Veltra8Driver();
  hybridResult = Entry<int16_t(void*)>(v8.id, v8.detect)(DetectRecord(v8, side));
  if (hybridResult != 0) {
    hybridPlatformCode[static_cast<size_t>(side)] = 0;
    return hybridResult;
  }
  DetectWithDriver(static_cast<int16_t>(side));
  return hybridResult;
}

int16_t HybridDrivers::DetectWithDriver(int16_t side) {
  const size_t s = side == 1 ? 1 : 0;
  int16_t words[3];
  // The first three 16-bit words of the first-stage record are read as platform id, major and
  // minor version; memcpy avoids reading the byte buffer through an int16_t pointer. For example,
  // words 6, 4, 12 give circuit 50, the row with code 3, whose driver then gets
  // set_platform_id(50), the channel and its own detect.
  std::memcpy(words, DetectRecord(Veltra8Driver(), static_cast<int>(s)), sizeof words);
  const int16_t circuit = CircuitType(words[0], words[1], words[2]);
  hybridCircuitType[s] = circuit;
  const PlatformRow* p = PlatformOfCircuit(circuit);
  if (p != nullptr && p->driver->id == faderon::device::DriverId::CorvaneEG && !g_.corvaneEGEnabled)
    p = nullptr;
  // A circuit type without a platform leaves the side empty.
  hybridPlatformCode[s] = p ? p->code : 0;
  // Rows without second detection keep the first-stage code and return its result unchanged.
  if (p == nullptr || !p->secondDetection) return hybridResult;
  const DriverRow& d = *p->driver;
  hybridResult = Entry<int16_t(int16_t)>(d.id, d.setPlatformId)(circuit);
  // Each step runs only if the previous one returned 0. The channel is set again so the second
  // driver's own set_RL_channel addresses the detected side.
  if (hybridResult == 0) hybridResult = SetRLChannel(side);
  if (hybridResult == 0)
    hybridResult = Entry<int16_t(void*)>(d.id, d.detect)(DetectRecord(d, static_cast<int>(s)));
  // The driver did not take the amplifier: the side counts as empty.
  if (hybridResult != 0) hybridPlatformCode[s] = 0;
  return hybridResult;
}

// The record is created zero-filled at paramsSize bytes on first use and keeps its contents, so
// Configure's writes persist into later WriteField updates.
std::vector<uint8_t>& HybridDrivers::Params(const PlatformRow& row) {
  std::vector<uint8_t>& r = params_[row.code];
  if (r.empty()) r.assign(row.paramsSize, 0);
  return r;
}

// Same lazy creation as Params, sized by configSize.
std::vector<uint8_t>& HybridDrivers::Config(const PlatformRow& row) {
  std::vector<uint8_t>& r = config_[row.code];
  if (r.empty()) r.assign(row.configSize, 0);
  return r;
}

// Runs the sequence in order and stops at the first non-zero result, which stays in
// hybridConfigResult. Record calls get a leading 1 and the platform's buffer. For example,
// QuorlLineUpdate with program 3 becomes Set_params(1, params), Load(-2), Set_active_program(3),
// Audio_on(3). An empty sequence returns 0 and leaves hybridConfigResult as it was.
int16_t HybridDrivers::Run(const PlatformRow& row, const std::vector<Call>& calls, int16_t program) {
  const faderon::device::DriverId id = row.driver->id;
  int16_t r = 0;
  for (const Call& c : calls) {
    switch (c.arg) {
      case Call::Arg::None: r = Entry<int16_t()>(id, c.entry)(); break;
      case Call::Arg::Value: r = Entry<int16_t(int16_t)>(id, c.entry)(c.value); break;
      case Call::Arg::Program: r = Entry<int16_t(int16_t)>(id, c.entry)(program); break;
      case Call::Arg::Params:
        r = Entry<int16_t(int16_t, void*)>(id, c.entry)(1, Params(row).data());
        break;
      case Call::Arg::Config:
        r = Entry<int16_t(int16_t, void*)>(id, c.entry)(1, Config(row).data());
        break;
    }
    hybridConfigResult = r;
    if (r != 0) break;
  }
  return r;
}

void HybridDrivers::WriteField(const PlatformRow& row, uint16_t field, int16_t program,
                               int16_t value) {
  std::vector<uint8_t>& rec = Params(row);
  // The field is treated as consecutive 16-bit words, one per program: field offset 40 with
  // program 2 writes bytes 44 and 45, in native byte order.
  const size_t at = field + 2u * static_cast<size_t>(program);
  // Negative programs and words past the record end are dropped silently.
  if (program < 0 || at + 2 > rec.size()) return;
  std::memcpy(rec.data() + at, &value, 2);
}

bool HybridDrivers::Configure(const PlatformRow& row) {
  // Each FieldWrite fills the word at first, then every step bytes up to and including last,
  // stopping before the record end: first 10, last 32, step 2 fills 12 words.
  auto write = [](std::vector<uint8_t>& rec, const std::vector<FieldWrite>& fields) {
    for (const FieldWrite& f : fields)
      for (size_t at = f.first; at <= f.last && at + 2 <= rec.size(); at += f.step)
        std::memcpy(rec.data() + at, &f.value, 2);
  };
  write(Params(row), row.testParams);
  write(Config(row), row.testConfig);
  // The test sequence runs on program 0; on failure, hybridConfigResult holds the failing call's
  // code for the box.
  if (Run(row, row.testCalls, 0) == 0) return true;
  Box("Error # " + std::to_string(hybridConfigResult) + " in configuring device settings: " +
      General::DriverErrorText(hybridConfigResult));
  return false;
}

// Detection, test setup, list selection and the flat model response run in that order. With no
// current platform, only the state left by SelectChannel remains. A Configure failure is reported
// but does not stop the later steps.
void HybridDrivers::ConfigureForTest() {
  hybridResult = 0;
  g_.hybridConnectState = 49;
  SelectChannel();
  const PlatformRow* p = Current();
  if (p == nullptr) return;
  Configure(*p);
  // The variant index is used only when this side's circuit matches variantCircuit: circuit 51 on
  // the row with code 6 gives 7, other circuits give 6.
  const int index = hybridCircuitType[Side()] == p->variantCircuit ? p->variantListIndex : p->listIndex;
  if (setHybridCmbo) setHybridCmbo(index);
  // A receiver curve of 100.0 at every point yields the model response for the current microphone;
  // its driver status becomes hybridResult.
  Curve flat;
  flat.fill(100.0f);
  hybridResult = ModelResponse(g_.mic(), flat, g_.flatModelResponse);
}

// The receiver copy is kept per driver. For rows with quorlOffsets, the offset table is added
// point by point over the table's length, which must not exceed the curve's.
void HybridDrivers::CopyReceiver(const PlatformRow& row, const Curve& rec) {
  Curve& c = curves_[row.driver->id].rec;
  c = rec;  // a fresh copy each time: the offsets never accumulate
  if (row.quorlOffsets)
    for (size_t i = 0; i < kQuorlReceiverOffsets.size(); ++i) c[i] += kQuorlReceiverOffsets[i];
}

// Drivers whose row sets sideArgument get hybridSide as a trailing argument; the curve goes as a
// pointer to its first point.
int16_t HybridDrivers::SetCurve(const DriverRow& d, const char* entry, const Curve& c) {
  if (d.sideArgument) return Entry<int16_t(const float*, int16_t)>(d.id, entry)(c.data(), hybridSide);
  return Entry<int16_t(const float*)>(d.id, entry)(c.data());
}

int16_t HybridDrivers::GetCurve(const DriverRow& d, int16_t level, Curve& c) {
  if (d.sideArgument)
    return Entry<int16_t(int16_t, float*, int16_t)>(d.id, d.getFRArray)(level, c.data(), hybridSide);
  return Entry<int16_t(int16_t, float*)>(d.id, d.getFRArray)(level, c.data());
}

// Stores both input curves in the driver's set, then sets microphone, receiver, and reads the
// response at level 60, stopping at the first non-zero result. out receives the stored output even
// on failure, so it may hold an earlier response. With no platform, out is untouched and 0 is
// returned.
int16_t HybridDrivers::ModelResponse(const Curve& mic, const Curve& rec, Curve& out) {
  const PlatformRow* p = Current();
  if (p == nullptr) return 0;
  const DriverRow& d = *p->driver;
  Curves& c = curves_[d.id];
  c.mic = mic;
  CopyReceiver(*p, rec);
  int16_t r = SetCurve(d, d.setMicResponse, c.mic);
  if (r == 0) r = SetCurve(d, d.setRecResponse, c.rec);
  if (r == 0) r = GetCurve(d, 60, c.out);
  out = c.out;
  return r;
}

// Only the microphone curve is replaced; the stored receiver and output curves stay as they were.
int16_t HybridDrivers::SetMicResponse(const Curve& mic) {
  const PlatformRow* p = Current();
  if (p == nullptr) return 0;
  Curves& c = curves_[p->driver->id];
  c.mic = mic;
  return SetCurve(*p->driver, p->driver->setMicResponse, c.mic);
}

int16_t HybridDrivers::SetReceiverResponse(const Curve& rec) {
  const PlatformRow* p = Current();
  if (p == nullptr) return 0;
  CopyReceiver(*p, rec);
  return SetCurve(*p->driver, p->driver->setRecResponse, curves_[p->driver->id].rec);
}

// Reads into the driver's stored output curve and copies it out whatever the status.
int16_t HybridDrivers::GetFRArray(int16_t level, Curve& out) {
  const PlatformRow* p = Current();
  if (p == nullptr) return 0;
  Curves& c = curves_[p->driver->id];
  const int16_t r = GetCurve(*p->driver, level, c.out);
  out = c.out;
  return r;
}

// Reads back the word WriteField stores, without creating a record. No record yet, a negative
// program, or a word past the end all give 0, indistinguishable from a stored 0.
int16_t HybridDrivers::GetMatrixGain(int16_t program) const {
  const PlatformRow* p = Current();
  if (p == nullptr) return 0;
  auto it = params_.find(p->code);
  const size_t at = p->matrixGain + 2u * static_cast<size_t>(program);
  if (it == params_.end() || program < 0 || at + 2 > it->second.size()) return 0;
  int16_t v;
  std::memcpy(&v, it->second.data() + at, 2);
  return v;
}

// Shows nothing when the last status is 0; what sits between the code and its text, so it carries
// its own spacing.
void HybridDrivers::ReportConfigFailure(const char* what) {
  if (hybridConfigResult == 0) return;
  Box("Error # " + std::to_string(hybridConfigResult) + what +
      General::DriverErrorText(hybridConfigResult));
}

// With no current platform nothing is written and, since the status was just reset, no box
// appears.
void HybridDrivers::SetMatrixGain(int16_t gain, int16_t program) {
  hybridConfigResult = 0;  // no earlier step's failure is shown again
  if (const PlatformRow* p = Current()) {
    WriteField(*p, p->matrixGain, program, gain);
    Run(*p, p->update, program);
  }
  ReportConfigFailure(" in setting matrix gain: ");
}

void HybridDrivers::SelectMicInput(int16_t program, int16_t input) {
  hybridConfigResult = 0;
  if (const PlatformRow* p = Current()) {
    // An input of -1 means the row's own micInput. A non-empty micUpdate sequence replaces the
    // plain update.
    WriteField(*p, p->inputMux, program, input == -1 ? p->micInput : input);
    Run(*p, p->micUpdate.empty() ? p->update : p->micUpdate, program);
  }
  ReportConfigFailure(" in setting input selection: ");
}

void HybridDrivers::SelectTelecoilInput(int16_t program, int16_t input) {
  hybridConfigResult = 0;
  const PlatformRow* p = Current();
  if (p != nullptr && p->telecoilInput >= 0) {  // Kelvade 150 has no telecoil step
    // -1 again picks the row's default, here telecoilInput.
    WriteField(*p, p->inputMux, program, input == -1 ? p->telecoilInput : input);
    Run(*p, p->update, program);
  }
  ReportConfigFailure(" in setting input selection: ");
}

}  // namespace tubecast
