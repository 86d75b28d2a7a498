// Where the core's messages to the user go. The window code routes them to a message box
// with an OK button; until it does, they go to standard error.
#pragma once

#include <functional>
#include <string>

namespace faderon {

using MessageSink = std::function<void(const std::string& text)>;

// Replaces the sink; an empty function restores the standard-error default.
void SetMessageSink(MessageSink sink);
// True when a sink was set (the window code shows messages itself).
bool HasMessageSink();
// Shows text through the current sink.
void ShowMessage(const std::string& text);

}  // namespace faderon
