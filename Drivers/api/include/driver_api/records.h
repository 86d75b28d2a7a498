// Records, enumerations and constants that several platform drivers declare alike, defined
// once. A driver header names each under its own name, for example
//   using Quorl_Target = driver_api::AutoFitTarget<Quorl_tag>;
//   using zkCommand = driver_api::QuorlLineCommands<Quorl_tag>::zkCommand;
//   using enum driver_api::QuorlLineCommands<Quorl_tag>::zkCommand;
// (the enumeration named in full: older compilers refuse "using enum" on an alias).
// The templates take the driver's tag type only so that every driver keeps types of its own:
// an overload or specialisation written for one driver's record never takes another's. No
// layout depends on the tag. Every record is little-endian with the exact byte layout that
// callers and the drivers exchange by pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace driver_api {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
template <class Driver>
struct AutoFitTarget {
  float sng50[11];
  float sng80[11];
  int16_t MPO;
  int16_t ResGain;
};
static_assert(sizeof(AutoFitTarget<void>) == 92);
static_assert(offsetof(AutoFitTarget<void>, sng80) == 44);
static_assert(offsetof(AutoFitTarget<void>, MPO) == 88);
static_assert(offsetof(AutoFitTarget<void>, ResGain) == 90);

// 65 levels in dB on the response grid (198.425 Hz x 2^(k/12)).
template <class Driver>
struct Response {
  float element[65];
};
static_assert(sizeof(Response<void>) == 260);

// 65 levels in tenths of a dB on the response grid.
template <class Driver>
struct ResponseInt {
  int16_t element[65];
};
static_assert(sizeof(ResponseInt<void>) == 130);

// Identity record filled by Detect, the same layout on the Quorl line, Kelvade 150, Kelvade450,
// Brisko and ZK3: platform id, firmware version, manufacturer id, four reserved words and ten
// 32-bit manufacturer-reserved words.
template <class Driver>
struct DetectData {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t MANF_ID;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;
  int32_t MANF_reserve_1;
  int32_t MANF_reserve_2;
  int32_t MANF_reserve_3;
  int32_t MANF_reserve_4;
  int32_t MANF_reserve_5;
  int32_t MANF_reserve_6;
  int32_t MANF_reserve_7;
  int32_t MANF_reserve_8;
  int32_t MANF_reserve_9;
  int32_t MANF_reserve_10;
};
static_assert(sizeof(DetectData<void>) == 56);
static_assert(offsetof(DetectData<void>, MANF_ID) == 6);
static_assert(offsetof(DetectData<void>, reserved1) == 8);
static_assert(offsetof(DetectData<void>, reserved2) == 10);
static_assert(offsetof(DetectData<void>, reserved4) == 14);
static_assert(offsetof(DetectData<void>, MANF_reserve_1) == 16);
static_assert(offsetof(DetectData<void>, MANF_reserve_10) == 52);

// Time-constant table of 20 words: declared by the interfaces, taken by no function.
template <class Driver>
struct TcTable {
  int16_t element[20];
};
static_assert(sizeof(TcTable<void>) == 40);

// ---------------------------------------------------------------------------------------------
// Enumerations (32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

// Commands of the Quorl, QuorlNR, QuorlDP8 and Kelvade 150 drivers.
template <class Driver>
struct QuorlLineCommands {
  enum zkCommand : int32_t {
    cmdREAD = 0,
    cmdLOAD = 1,
    cmdLOCK = 2,
    cmdAUDIO_ON = 3,
    cmdDETECT = 4,
    cmdGetStatus = 6,
    cmdResetStatus = 7,
    cmdConnected = 8,
    cmdGetEEPROMData = 10,
    cmdMute = 15
  };
};

// Programming interfaces, with every member the interfaces declare.
template <class Driver>
struct Interfaces {
  enum interface_type : int32_t {
    typeHipro = 0,
    typeMicrocard = 1,
    typeSimulation = 2,
    typeNoahlink = 3,
    typeTavbox = 4,
    typeEMiniTec = 5
  };
};

// ---------------------------------------------------------------------------------------------
// Constants: a driver header takes a group with a using-directive in its own namespace, so
// that <driver namespace>::nbrprog1Program and the like name them.
// ---------------------------------------------------------------------------------------------

// Number-of-programs settings: the index of the last program.
namespace program_counts {
constexpr int16_t nbrprog1Program = 0;  // "1 program"
constexpr int16_t nbrprog2Program = 1;  // "2 programs"
constexpr int16_t nbrprog3Program = 2;  // "3 programs"
constexpr int16_t nbrprog4Program = 3;  // "4 programs"
constexpr int16_t nbrprog5Program = 4;  // "5 programs"
}  // namespace program_counts

// Page arguments of Read.
namespace read_pages {
constexpr int16_t readAll = -1;   // 65535 as an unsigned word, "Read all programs"
constexpr int16_t readManf = -2;  // 65534 as an unsigned word, "Read Manufacturers data"
}  // namespace read_pages

// Page arguments of Load.
namespace load_pages {
constexpr int16_t loadAll = -1;      // 65535 as an unsigned word, "Load all programs"
constexpr int16_t loadUpdates = -2;  // 65534 as an unsigned word, "Load updated parameters"
}  // namespace load_pages

}  // namespace driver_api
