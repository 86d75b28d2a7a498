// The parameter-error list: named messages that a validation queued for the fields it
// corrected, fetched one by one (oldest first) by the caller.
#pragma once
#include <cstddef>
#include <deque>
#include <string>

namespace dcommon {

class ParamErrorList {
 public:
  static constexpr size_t kNameMax = 20;   // characters, terminator not counted
  static constexpr size_t kTextMax = 100;

  // false (nothing queued) when the name or the text is too long.
  bool push(const char* name, const char* text);
  // false when empty; else copies the oldest entry out (terminated; name_out holds
  // kNameMax + 1 bytes, text_out kTextMax + 1) and removes it.
  bool pop(char* name_out, char* text_out);
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

  // GetNextParamError: the oldest entry, or two empty texts when empty; always 0.
  short get_next(char* name_out, char* text_out);
  // haveAnyParamErrors: 1 while an entry is queued, else 0.
  short have_any() const { return empty() ? 0 : 1; }

 private:
  struct Entry {
    std::string name;
    std::string text;
  };
  std::deque<Entry> entries_;
};

}  // namespace dcommon
