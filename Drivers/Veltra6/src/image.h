// Memory images of the Veltra6 aid: packing records into pages, unpacking read pages,
// checksums and the list of changed parameter pages.
#pragma once
#include <cstdint>

#include "drivers_common/bits.h"
#include "state.h"

namespace veltra6 {

using dcommon::code_to_ratio;
using dcommon::round_to_int;
// Ratio word of the image; a ratio that is not a number packs as ratio 1.
uint16_t ratio_word(float ratio);

uint16_t params_checksum(const Images &img);
uint16_t config_checksum(const Images &img);
uint16_t mda_checksum(const Images &img);

// Packers build the images of side `s` (and clear those of the other side); they return the
// checksum word they stored.
uint16_t pack_params(State &st, int s);
uint16_t pack_config(State &st, int s);
uint16_t pack_mda(State &st, int s);

// Unpackers take the ten words of one read page.
void unpack_params(State &st, int s, int page, const uint16_t words[10]);
void unpack_config_data(State &st, int s, const uint16_t words[10]);
void unpack_mda(State &st, int s, int page, const uint16_t words[10]);

void remember_loaded_params(Side &side);
// Parameter pages (ascending) whose words differ from the last-written image.
int list_changed_pages(const Side &side, int16_t pages[11]);

}  // namespace veltra6
