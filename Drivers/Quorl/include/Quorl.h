// Quorl driver library: records, enumerations and constants of its public interface. Every
// record is little-endian with the exact byte layout that callers and the driver exchange by
// pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/quorl_line.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace quorl {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Keeps this driver's records and enumerations types of their own (driver_api/records.h).
struct Quorl_tag;

// Per-program parameters: five program slots per field (0-3 user programs, 4 the
// automatic-telecoil program); field k, program j at byte 10 k + 2 j. The QuorlDP8 layout.
using Quorl_Params = driver_api::QuorlLineParams<Quorl_tag>;

// Aid-wide configuration, also the first QuorlNR layout (driver_api/quorl_line.h: VC_pos and
// the trimmer positions are never loaded, reserved4 is the image checksum, test is the
// write-guard word).
using Quorl_Config = driver_api::QuorlLineConfig<Quorl_tag>;

// Identity record filled by Detect (the same layout on every Quorl-line driver).
using Quorl_Detect_data = driver_api::DetectData<Quorl_tag>;

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
using Quorl_Target = driver_api::AutoFitTarget<Quorl_tag>;

// 65 levels on the response grid (198.425 Hz x 2^(k/12)): dB, or tenths of a dB in _Int.
using Quorl_Response = driver_api::Response<Quorl_tag>;
using Quorl_Response_Int = driver_api::ResponseInt<Quorl_tag>;

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

using zkCommand = driver_api::QuorlLineCommands<Quorl_tag>::zkCommand;
using enum driver_api::QuorlLineCommands<Quorl_tag>::zkCommand;

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

using interface_type = driver_api::Interfaces<Quorl_tag>::interface_type;
using enum driver_api::Interfaces<Quorl_tag>::interface_type;

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h), 0-13 here.
using ::errorCode;

// nbrprog1Program .. nbrprog5Program, readAll, readManf, loadAll, loadUpdates.
using namespace driver_api::program_counts;
using namespace driver_api::read_pages;
using namespace driver_api::load_pages;

}  // namespace quorl

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines QUORL_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef QUORL_TYPES_ONLY

#endif  // QUORL_TYPES_ONLY
