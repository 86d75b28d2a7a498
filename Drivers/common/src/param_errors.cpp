/*
 * Queues name and text pairs and hands them out oldest first. Entries longer than kNameMax or
 * kTextMax are refused, so output buffers of those sizes plus a terminator hold any entry popped.
 */
#include "drivers_common/param_errors.h"

#include <cstring>

namespace dcommon {

bool ParamErrorList::push(const char* name, const char* text) {
  if (name == nullptr || text == nullptr) return false;
  if (std::strlen(name) > kNameMax || std::strlen(text) > kTextMax) return false;
  entries_.push_back({name, text});
  return true;
}

bool ParamErrorList::pop(char* name_out, char* text_out) {
  if (entries_.empty()) return false;
  const Entry& e = entries_.front();
  std::memcpy(name_out, e.name.c_str(), e.name.size() + 1);
  std::memcpy(text_out, e.text.c_str(), e.text.size() + 1);
  entries_.pop_front();
  return true;
}

short ParamErrorList::get_next(char* name_out, char* text_out) {
  if (!pop(name_out, text_out)) {
    // With nothing queued both outputs become empty strings; the answer is 0 either way.
    name_out[0] = '\0';
    text_out[0] = '\0';
  }
  return 0;
}

}  // namespace dcommon
