#include "state.h"

#include <cstring>

namespace veltra6 {

namespace {
State g_state;
}

State &state() { return g_state; }

void reset_state() { g_state = State{}; }

bool ParamErrorList::push(const char *name, const char *text) {
  if (std::strlen(name) > 20 || std::strlen(text) > 100) return false;
  entries_.push_back({name, text});
  return true;
}

bool ParamErrorList::pop(std::string &name, std::string &text) {
  if (entries_.empty()) return false;
  name = std::move(entries_.front().name);
  text = std::move(entries_.front().text);
  entries_.pop_front();
  return true;
}

}  // namespace veltra6
