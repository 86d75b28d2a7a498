// A driver's mirror of the amplifier memory: per side a number of pages of 16-bit words and
// the last-written copy, with a field table that says where each record value lives. What
// differs per platform (page count, field table, checksum word) is data (ImageLayout).
//
// Packing masks every value to its field width, so a value out of range never spills into a
// neighbouring field. Unpacking takes, of a field's bits, those its read mask names.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace dcommon {

// Where a record value sits in the image.
struct ImageField {
  enum Flags : uint8_t {
    kPacked = 1,    // pack() writes it
    kReadBack = 2,  // unpack_page() takes it into the record
    kMatrix = 4,    // matrix gain: fine step in bits 0-2, coarse step in bits 3-5
    kFixed = 8,     // pack() writes the constant held in offset (no record value)
  };
  uint16_t word;       // image word (page * words_per_page + k)
  uint8_t bit;         // lowest bit
  uint8_t width;       // bits, 1..16
  uint8_t record;      // which record of the set handed over (0, 1, ...)
  uint16_t offset;     // byte offset of the value in that record (kFixed: the constant)
  uint8_t size;        // 2 (signed 16-bit) or 4 (signed 32-bit) bytes
  uint8_t flags;
  uint16_t read_mask = 0xFFFF;  // of the field's bits, those a read takes
};

struct ImageLayout {
  uint16_t pages;
  uint16_t words_per_page;
  uint16_t checksum_word;  // the image checksum: sum of words 0..checksum_word (it as 0)
  std::span<const ImageField> fields;
};

// Matrix gain m as coarse step c and fine step f: c = (47 - m) / 6 truncated, f = m + 6c - 42,
// packed f | c << 3 (each masked to three bits); decode gives 42 + f - 6c.
uint16_t encode_matrix_gain(int32_t m);
int16_t decode_matrix_gain(uint16_t code);

class PagedImage {
 public:
  explicit PagedImage(const ImageLayout& layout);

  const ImageLayout& layout() const { return layout_; }
  int words() const { return layout_.pages * layout_.words_per_page; }
  uint16_t* side(int s) { return image_[s & 1].data(); }
  const uint16_t* side(int s) const { return image_[s & 1].data(); }
  const uint16_t* last_written(int s) const { return last_[s & 1].data(); }

  // Clears words 0..checksum_word of the side and writes every packed field from the
  // records; the words after the checksum word are not touched.
  void pack(int s, std::span<const void* const> records);
  // Sets the checksum word to 0 and returns the sum of words 0..checksum_word.
  uint16_t image_checksum(int s);
  // Whether the checksum word holds the sum of the words before it (a read image is sound).
  bool checksum_matches(int s) const;
  // pack, then the checksum into its word; returns the checksum.
  uint16_t pack_sealed(int s, std::span<const void* const> records);
  // Stores the words of page p and decodes every read-back field that lies in them.
  void unpack_page(int s, int p, const uint16_t* words, std::span<void* const> records);

  // remember_loaded_params: the image becomes the last-written image.
  void remember_loaded_params(int s);
  // list_changed_pages: pages (ascending) with a word that differs from the last-written
  // image; returns their count.
  int list_changed_pages(int s, int16_t* pages) const;
  // Both images of both sides to 0.
  void clear();

 private:
  ImageLayout layout_;
  std::vector<uint16_t> image_[2];
  std::vector<uint16_t> last_[2];
};

// Reads or writes a record value of an image field (sign-extended for 16-bit values).
int32_t field_value(const void* record, const ImageField& f);
void set_field_value(void* record, const ImageField& f, int32_t v);

}  // namespace dcommon
