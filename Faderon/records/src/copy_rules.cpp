/*
 * Copies fields between two raw records by per-field rules, and copies one program slot of a
 * parameter record. In that record each parameter keeps its slots side by side. Both routines use
 * memmove, so the source and the destination may be the same record.
 */
#include "faderon_records/copy_rules.h"

namespace faderon {

void copy_fields(std::span<const FieldRule> rules, const std::byte* src, std::byte* dst,
                 bool with_flag) {
  for (const FieldRule& r : rules) {
    switch (r.group) {
      case CopyGroup::Always:
        std::memmove(dst + r.offset, src + r.offset, r.size);
        break;
      case CopyGroup::WithFlag:
        if (with_flag) std::memmove(dst + r.offset, src + r.offset, r.size);
        break;
      case CopyGroup::Forced:
        // Forced fields get the rule's own value, whatever the source or the flag holds.
        std::memcpy(dst + r.offset, &r.forced, sizeof r.forced);
        break;
      case CopyGroup::Never:
        break;
    }
  }
}

bool copy_program_slot(const ProgramShape& shape, const std::byte* src, std::byte* dst,
                       int src_slot, int dst_slot) {
  // An out-of-range slot returns false before any byte is written.
  if (src_slot < 0 || src_slot >= shape.slots || dst_slot < 0 || dst_slot >= shape.slots)
    return false;
  for (int p = 0; p < shape.params; ++p) {
    const std::size_t size = shape.element;
    // Parameter p starts at first_offset + element*p*slots; with element 2 and 5 slots, p 3 starts
    // at byte 30 and slot 1 lands at byte 32.
    const std::size_t base = shape.first_offset + size * std::size_t(p) * shape.slots;
    std::memmove(dst + base + size * dst_slot, src + base + size * src_slot, size);
  }
  return true;
}

}  // namespace faderon
