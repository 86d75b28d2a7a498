// Transducer table files: one title item followed by 65 numbers in dB, the response of a
// microphone or receiver at the 65 grid points, lowest frequency first.
//
// Items end at a comma or a line end; blanks before an item are skipped; a double-quoted
// item runs to its closing quote (so a quoted title may hold commas), and what follows it up
// to the next comma or line end is dropped. A comma directly followed by a line end is one
// separator. Numbers are single precision with a point as decimal separator and an optional
// exponent. Whatever follows the 65th number is not read.
//
// A table is refused, never half-read: one that ends before its 65th number, or whose number
// item is empty or not a number, gives an error that names the item and its line.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace screenkit::transducers {

inline constexpr int kTablePoints = 65;
using Response = std::array<float, kTablePoints>;

// A curve in a driver's own 65-value record (with `element`).
template <class DriverResponse>
DriverResponse toDriverResponse(const Response& curve) {
  static_assert(sizeof(DriverResponse::element) == sizeof(Response));
  DriverResponse r{};
  std::memcpy(r.element, curve.data(), sizeof r.element);
  return r;
}

struct Table {
  std::string title;
  Response values{};
};

// Error numbers of a refused table (with the system's error numbers, errno, for files that
// cannot be opened or read).
inline constexpr int kErrShortTable = 62;  // input past end of file
inline constexpr int kErrNotANumber = 13;  // type mismatch

struct TableResult {
  bool ok = false;
  Table table;
  int errorNumber = 0;
  std::string errorText;  // e.g. "the table ends after 64 of 65 numbers"
};

TableResult parseTable(std::string_view text);
TableResult readTableFile(const std::string& path);

}  // namespace screenkit::transducers
