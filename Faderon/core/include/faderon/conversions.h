// 16-bit conversions and fixed-width hexadecimal text.
#pragma once

#include <cstdint>
#include <string>

namespace faderon {

// Low 16 bits of value as a signed number: 65535 gives -1, 32768 gives -32768; values
// -32768..32767 pass unchanged.
int16_t ToSigned16(int32_t value);
// Low 16 bits of value as an unsigned number 0..65535: -1 gives 65535.
int32_t ToUnsigned16(int32_t value);
// Exactly two upper-case hexadecimal digits, or "??" when the value needs more
// (negative values count as their 32-bit two's complement).
std::string ToHex2(int32_t value);
// Exactly four upper-case hexadecimal digits: the rightmost four when the value needs more.
std::string ToHex4(int32_t value);

}  // namespace faderon
