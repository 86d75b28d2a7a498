// The text of a single-precision number as the logs and data files show it.
#pragma once

#include <string>

namespace faderon {

// At most seven significant digits, trailing zeros dropped, "." as decimal separator whatever
// the locale, no leading blank; exponent form below 0.0001 and from 10000000 on, with a
// signed two-digit exponent: 0 → "0", 1.5 → "1.5", 0.00001 → "1E-05", 12345678 → "1.234568E+07".
std::string NumberText(float value);

}  // namespace faderon
