/*
 * Keeps a word image of a paged device memory for each of two sides, plus a copy of that image as
 * last loaded. pack writes record fields, or fixed constants, into bit ranges given by the layout.
 * pack_sealed adds the word sum into checksum_word. unpack_page stores one page of read words and
 * decodes its fields back into records. list_changed_pages compares the image with the copy saved
 * by remember_loaded_params to find the pages that differ.
 */
#include "drivers_common/paged_image.h"

#include <algorithm>

#include "drivers_common/record_value.h"

namespace dcommon {

uint16_t encode_matrix_gain(int32_t m) {
  // The gain splits into a coarse count c of 6-unit steps and a fine remainder f. For example, m =
  // 30 gives c = (47 - 30) / 6 = 2, f = 30 + 12 - 42 = 0, so code 16. Decoding 16 gives 42 + 0 -
  // 12 = 30.
  const int32_t c = (47 - m) / 6;
  const int32_t f = m + 6 * c - 42;
  return static_cast<uint16_t>((f & 7) | (c & 7) << 3);
}

int16_t decode_matrix_gain(uint16_t code) {
  return static_cast<int16_t>(42 + (code & 7) - 6 * ((code >> 3) & 7));
}

int32_t field_value(const void* record, const ImageField& f) { return record_value(record, f.offset, f.size); }

void set_field_value(void* record, const ImageField& f, int32_t v) { set_record_value(record, f.offset, f.size, v); }

namespace {
// Widths of 16 and above select the whole 16-bit word.
uint32_t width_mask(uint8_t width) { return width >= 16 ? 0xFFFFu : (1u << width) - 1u; }
}  // namespace

PagedImage::PagedImage(const ImageLayout& layout) : layout_(layout) {
  for (int s = 0; s < 2; ++s) {
    image_[s].assign(static_cast<size_t>(words()), 0);
    last_[s].assign(static_cast<size_t>(words()), 0);
  }
}

void PagedImage::pack(int s, std::span<const void* const> records) {
  uint16_t* img = side(s);
  // Only the words up to the checksum word are cleared, so any words after it keep their contents.
  std::fill(img, img + layout_.checksum_word + 1, uint16_t{0});
  for (const ImageField& f : layout_.fields) {
    if (!(f.flags & ImageField::kPacked)) continue;
    const bool fixed = (f.flags & ImageField::kFixed) != 0;
    // A field whose record index has no record in the span is skipped, leaving its bits zero. A
    // kFixed field packs its offset value as the constant.
    if (!fixed && f.record >= records.size()) continue;
    const int32_t v = fixed ? f.offset : field_value(records[f.record], f);
    const uint32_t raw = (f.flags & ImageField::kMatrix) ? encode_matrix_gain(v) : static_cast<uint32_t>(v);
    const uint32_t mask = width_mask(f.width);
    // Mask and shift confine each value to its own bits, so fields sharing a word leave each other
    // intact; bits of raw above the width are dropped.
    img[f.word] = static_cast<uint16_t>((img[f.word] & ~(mask << f.bit)) | ((raw & mask) << f.bit));
  }
}

uint16_t PagedImage::image_checksum(int s) {
  uint16_t* img = side(s);
  // The checksum word is zeroed first, so the sum covers only the other words, wrapping modulo
  // 65536.
  img[layout_.checksum_word] = 0;
  uint16_t sum = 0;
  for (int i = 0; i <= layout_.checksum_word; ++i) sum = static_cast<uint16_t>(sum + img[i]);
  return sum;
}

bool PagedImage::checksum_matches(int s) const {
  const uint16_t* img = side(s);
  uint16_t sum = 0;
  // This check does not modify the image: it sums the words before the checksum word and compares
  // the total with the stored one.
  for (int i = 0; i < layout_.checksum_word; ++i) sum = static_cast<uint16_t>(sum + img[i]);
  return sum == img[layout_.checksum_word];
}

uint16_t PagedImage::pack_sealed(int s, std::span<const void* const> records) {
  pack(s, records);
  const uint16_t sum = image_checksum(s);
  side(s)[layout_.checksum_word] = sum;
  return sum;
}

void PagedImage::unpack_page(int s, int p, const uint16_t* words, std::span<void* const> records) {
  if (p < 0 || p >= layout_.pages) return;
  uint16_t* img = side(s);
  const int first = p * layout_.words_per_page;
  const int last = first + layout_.words_per_page - 1;
  // The whole page goes into the image, including words with no field, so a later checksum check
  // covers exactly what was read.
  for (int k = 0; k < layout_.words_per_page; ++k) img[first + k] = words[k];
  for (const ImageField& f : layout_.fields) {
    if (!(f.flags & ImageField::kReadBack) || (f.flags & ImageField::kFixed) || f.word < first || f.word > last ||
        f.record >= records.size())
      continue;
    // read_mask further limits which bits of the field are taken back.
    const uint32_t raw = (static_cast<uint32_t>(img[f.word]) >> f.bit) & width_mask(f.width) & f.read_mask;
    const int32_t v = (f.flags & ImageField::kMatrix) ? decode_matrix_gain(static_cast<uint16_t>(raw))
                                                      : static_cast<int32_t>(raw);
    set_field_value(records[f.record], f, v);
  }
}

void PagedImage::remember_loaded_params(int s) { last_[s & 1] = image_[s & 1]; }

int PagedImage::list_changed_pages(int s, int16_t* pages) const {
  int n = 0;
  const uint16_t* img = side(s);
  const uint16_t* old = last_written(s);
  const int wpp = layout_.words_per_page;
  for (int p = 0; p < layout_.pages; ++p)
    if (!std::equal(img + p * wpp, img + (p + 1) * wpp, old + p * wpp)) pages[n++] = static_cast<int16_t>(p);
  return n;
}

void PagedImage::clear() {
  for (int s = 0; s < 2; ++s) {
    std::fill(image_[s].begin(), image_[s].end(), uint16_t{0});
    std::fill(last_[s].begin(), last_[s].end(), uint16_t{0});
  }
}

}  // namespace dcommon
