// The drivers Tubecast serves and its twelve platforms, as data. One code (HybridDrivers)
// runs every row: a platform differs only in its driver's entry names, its records, the
// fields it writes and the order of its calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "faderon_device/binding.h"

namespace tubecast {

// A driver library and the entries every platform of it uses.
struct DriverRow {
  faderon::device::DriverId id;
  const char* label;  // as the list of failed initialisations shows it
  const char* setInterfaceType;
  const char* initialize;
  const char* close;
  const char* setRLChannel;
  const char* setPlatformId;
  const char* detect;
  size_t detectSize;  // bytes of its detect record
  const char* setMicResponse;
  const char* setRecResponse;
  const char* getFRArray;
  bool sideArgument;  // the curve entries take the side as an extra last argument
};

// One driver call of a sequence.
struct Call {
  enum class Arg {
    None,     // no argument
    Value,    // the value given here
    Program,  // the program of the request
    Params,   // version 1 and the parameter record
    Config,   // version 1 and the configuration record
  };
  const char* entry;
  Arg arg;
  int16_t value = 0;
};

// Words written into a record: the 16-bit fields from byte `first` to byte `last` in steps of
// `step` bytes (one field when first == last). Parameter fields name program 0's slot; program
// p lies 2p bytes further.
struct FieldWrite {
  uint16_t first;
  uint16_t last;
  uint16_t step;
  int16_t value;
};

struct PlatformRow {
  int16_t code;  // platform code (1 ZK1 ... 14 Veltra8)
  const char* name;
  const DriverRow* driver;
  std::vector<int16_t> circuitTypes;  // circuit types detected as this platform
  bool secondDetection;               // stage 2 calls platform id, side and detect
  int listIndex;                      // entry of the main window's platform list
  int16_t variantCircuit;             // a circuit type with its own entry (-1 none)
  int variantListIndex;
  bool quorlOffsets;  // the receiver curve gets the eleven low-frequency offsets
  size_t paramsSize, configSize;
  uint16_t matrixGain;  // program 0's slot of the matrix-gain field
  uint16_t inputMux;    // program 0's slot of the input field
  int16_t micInput;
  int16_t telecoilInput;  // -1: the platform has no telecoil step
  std::vector<Call> update;     // after a matrix-gain or input write
  std::vector<Call> micUpdate;  // after a microphone-input write (empty: `update`)
  // Test configuration: its calls in order and the values it writes.
  std::vector<Call> testCalls;
  std::vector<FieldWrite> testParams;
  std::vector<FieldWrite> testConfig;
};

// In the order of initialisation and closing: LumeqZK3, Ferrin, Brisko, ZKdriver, Quorl,
// QuorlNR, Kelvade, Veltra6, Veltra4, Veltra8, CorvaneEG.
const std::vector<DriverRow>& Drivers();
const DriverRow& Veltra8Driver();
// ZK1, ZK2, ZK3, Brisko, Quorl, Ferrin (with Tamsel), QuorlNR, Kelvade 150, CorvaneEG, Veltra6,
// Veltra4, Veltra8.
const std::vector<PlatformRow>& Platforms();
// The row of a platform code; nullptr for 0 and unknown codes.
const PlatformRow* Platform(int16_t code);
// The row whose circuit types hold `circuit`; nullptr when none does.
const PlatformRow* PlatformOfCircuit(int16_t circuit);

// The ids of the eleven drivers, for BindDrivers.
const std::vector<faderon::device::DriverId>& TubecastDrivers();
// Binds them (empty folder: the program's own); a missing library is named once.
faderon::device::BindReport BindTubecastDrivers(const std::string& folder = "");

}  // namespace tubecast
