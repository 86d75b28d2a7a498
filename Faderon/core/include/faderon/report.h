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

// A message box with an OK button: its text, its title (empty: the program's own title) and
// its icon.
enum class MessageIcon { None, Exclamation };
struct OkMessage {
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::None;
};
using OkMessageSink = std::function<void(const OkMessage& message)>;

// Replaces the message-box sink; an empty function hands the text to ShowMessage.
void SetOkMessageSink(OkMessageSink sink);
// Shows an OK message box through the current message-box sink.
void ShowOkMessage(const OkMessage& message);

}  // namespace faderon
