// Where frames go when no responder is set: the virtual aids.
#pragma once
#include <cstdint>
#include <vector>

namespace noahlink {

// True when the virtual bus shows a NOAHlink box (FADERON_VIRTUAL_AIDS).
bool box_present();

// Input buffer for one frame to the aid on `side` (bit count, status, reply bytes).
std::vector<uint8_t> route_to_aid(int32_t side, int32_t bits, const uint8_t* frame, uint32_t bytes);

}  // namespace noahlink
