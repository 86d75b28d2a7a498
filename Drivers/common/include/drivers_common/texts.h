// Fixed texts the drivers keep for their traces: result codes and command names.
#pragma once
#include <cstdint>
#include <span>

namespace dcommon {

struct CodeText {
  int32_t code;
  const char* text;
};

// Text of a result code: the shared table of codes 0 to 21 ("zkOK" for 0), then `extra`
// (for example {50, "memory allocation error"}); "unknown error number" otherwise.
const char* error_text(int32_t code, std::span<const CodeText> extra = {});
// Name of a command code in a driver's table, or `unknown`.
const char* command_name(int32_t code, std::span<const CodeText> table,
                         const char* unknown = "unknown");

// Command-name tables of the Veltra6 and Veltra8 drivers.
extern const CodeText kVeltra6CommandNames[18];
extern const CodeText kVeltra8CommandNames[13];
// The extra error text of the Veltra8 driver.
extern const CodeText kVeltra8ErrorTexts[1];

}  // namespace dcommon
