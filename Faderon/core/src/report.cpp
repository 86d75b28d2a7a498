#include "faderon/report.h"

#include <cstdio>
#include <utility>

namespace faderon {
namespace {

MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

}  // namespace

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

bool HasMessageSink() { return static_cast<bool>(Sink()); }

void ShowMessage(const std::string& text) {
  if (Sink()) {
    Sink()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace faderon
