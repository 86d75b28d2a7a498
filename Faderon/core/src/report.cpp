/*
 * Routes user messages through replaceable sinks: OK boxes go to the box sink, else as plain text
 * to ShowMessage, which uses its own sink or standard error.
 */
#include "faderon/report.h"

#include <cstdio>
#include <utility>

namespace faderon {
namespace {

// Created on first use, so calls from other files' static initialisation still find a constructed
// sink.
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

OkMessageSink& BoxSink() {
  static OkMessageSink sink;
  return sink;
}

}  // namespace

void SetOkMessageSink(OkMessageSink sink) { BoxSink() = std::move(sink); }

void ShowOkMessage(const OkMessage& message) {
  if (BoxSink()) {
    BoxSink()(message);
  } else {
    ShowMessage(message.text);
  }
}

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
