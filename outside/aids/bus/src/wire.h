// The bus's own bit packing (independent of the drivers' code, so that a bit-order fault on
// either side shows).
#pragma once
#include <cstddef>
#include <cstdint>

namespace vbus_wire {

// Bytes -> one byte per bit; `order` 0 MSB-first, 1 LSB-first.
void unpack(int order, const uint8_t* bytes, uint32_t nbits, uint8_t* bits);
// One byte per bit -> bytes (whole bytes, unused trailing bits 0).
void pack(int order, const uint8_t* bits, uint32_t nbits, uint8_t* bytes);

}  // namespace vbus_wire
