// Field-table driven record copies. A configuration copy is a table that sorts every byte of a
// record into one group (copied always, copied only with the caller's flag, never copied, or
// written as a constant); a program copy is the shape of a parameter record (where the
// parameter arrays start, how many parameters, how many program slots). One routine of each
// kind serves every platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace faderon {

enum class CopyGroup : uint8_t {
  Always,    // copied by every configuration copy
  WithFlag,  // copied only when the caller's reserved-words flag is non-zero
  Never,     // left as the destination holds it
  Forced,    // the destination receives FieldRule::forced (a 16-bit field)
};

struct FieldRule {
  const char* name;
  uint16_t offset;  // byte offset in the record
  uint16_t size;    // bytes
  CopyGroup group;
  int16_t forced;   // value written for CopyGroup::Forced
};

// Element (parameter p, slot s) of a parameter record is the value of `element` bytes (16-bit
// words unless told) at first_offset + element (p * slots + s).
struct ProgramShape {
  uint16_t first_offset;
  uint16_t params;
  uint16_t slots;
  uint16_t element = 2;
};

// True when the rules cover bytes 0 .. size-1 of a record exactly once and every forced field
// is 16 bits wide. Checked at compile time for every table.
constexpr bool covers_record(std::span<const FieldRule> rules, std::size_t size) {
  for (const FieldRule& r : rules) {
    if (r.size == 0 || std::size_t(r.offset) + r.size > size) return false;
    if (r.group == CopyGroup::Forced && r.size != 2) return false;
  }
  for (std::size_t b = 0; b < size; ++b) {
    int hits = 0;
    for (const FieldRule& r : rules)
      if (b >= r.offset && b < std::size_t(r.offset) + r.size) ++hits;
    if (hits != 1) return false;
  }
  return true;
}

// A table can also list only the fields of a record and take their groups from rules by field
// name that serve every record of a family: a rule names a field, or ends in '*' and names every
// field that starts with what precedes it; the first rule that names a field decides, and a
// field that no rule names is copied always.
struct FieldPlace {
  const char* name;
  uint16_t offset;
  uint16_t size;
};

struct NameRule {
  std::string_view name;
  CopyGroup group;
  int16_t forced = 0;  // value written for CopyGroup::Forced
};

constexpr bool rule_names(const NameRule& rule, std::string_view field) {
  if (rule.name.ends_with('*')) return field.starts_with(rule.name.substr(0, rule.name.size() - 1));
  return field == rule.name;
}

template <std::size_t N>
constexpr std::array<FieldRule, N> apply_name_rules(std::span<const NameRule> rules,
                                                    const FieldPlace (&fields)[N]) {
  std::array<FieldRule, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = FieldRule{fields[i].name, fields[i].offset, fields[i].size, CopyGroup::Always, 0};
    for (const NameRule& r : rules) {
      if (!rule_names(r, fields[i].name)) continue;
      out[i].group = r.group;
      out[i].forced = r.forced;
      break;
    }
  }
  return out;
}

template <class Record>
constexpr bool fits_record(const ProgramShape& shape) {
  return shape.slots > 0 && shape.element > 0 &&
         std::size_t(shape.first_offset) + std::size_t(shape.element) * shape.params * shape.slots <= sizeof(Record);
}

// Byte-level forms; source and destination may be the same record.
void copy_fields(std::span<const FieldRule> rules, const std::byte* src, std::byte* dst,
                 bool with_flag);
bool copy_program_slot(const ProgramShape& shape, const std::byte* src, std::byte* dst,
                       int src_slot, int dst_slot);

// Configuration copy: the always group, then the flag group when `flag` is non-zero, then the
// constants; every other field of `dst` stays as it was.
template <class Record>
void copy_config(std::span<const FieldRule> rules, const Record& src, Record& dst, int16_t flag) {
  static_assert(std::is_trivially_copyable_v<Record>);
  copy_fields(rules, reinterpret_cast<const std::byte*>(&src), reinterpret_cast<std::byte*>(&dst),
              flag != 0);
}

// Program copy: every parameter of slot `src_slot` of `src` into slot `dst_slot` of `dst`.
// Both slots are checked first; a slot outside 0 .. slots-1 changes nothing and answers false.
template <class Record>
bool copy_program(const ProgramShape& shape, const Record& src, Record& dst, int16_t src_slot,
                  int16_t dst_slot) {
  static_assert(std::is_trivially_copyable_v<Record>);
  return copy_program_slot(shape, reinterpret_cast<const std::byte*>(&src),
                           reinterpret_cast<std::byte*>(&dst), src_slot, dst_slot);
}

// Whole-ear copy: the configuration copy with the caller's flag, then every program slot onto
// the same slot of the destination.
template <class Config, class Params>
void copy_ear(std::span<const FieldRule> config_rules, const ProgramShape& shape,
              const Config& src_config, Config& dst_config, const Params& src_params,
              Params& dst_params, int16_t flag) {
  copy_config(config_rules, src_config, dst_config, flag);
  for (int16_t slot = 0; slot < int16_t(shape.slots); ++slot)
    copy_program(shape, src_params, dst_params, slot, slot);
}

}  // namespace faderon

// Table entries; `R` names the record type in the scope where a table is written.
#define FADERON_ALWAYS(field) \
  ::faderon::FieldRule{#field, offsetof(R, field), sizeof(R::field), ::faderon::CopyGroup::Always, 0}
#define FADERON_WITH_FLAG(field) \
  ::faderon::FieldRule{#field, offsetof(R, field), sizeof(R::field), ::faderon::CopyGroup::WithFlag, 0}
#define FADERON_NEVER(field) \
  ::faderon::FieldRule{#field, offsetof(R, field), sizeof(R::field), ::faderon::CopyGroup::Never, 0}
#define FADERON_FORCED(field, value) \
  ::faderon::FieldRule{#field, offsetof(R, field), sizeof(R::field), ::faderon::CopyGroup::Forced, value}
// A field of a list whose groups come from name rules.
#define FADERON_FIELD(field) ::faderon::FieldPlace{#field, offsetof(R, field), sizeof(R::field)}
