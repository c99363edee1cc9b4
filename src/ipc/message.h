// The bridge's message: one invocation from a page, as JSON text.
//
// The script the shell injects posts {"cmd": name, "args": value} or, for
// binary arguments, {"cmd": name, "raw": [byte, ...]}. The arguments are kept
// as the text the page sent (ArgumentText), so that decoding them sees a
// record that repeats a key. A message that repeats "cmd", "args" or "raw" is
// refused for the same reason.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "ipc/invocation.h"

namespace ipc {

struct Message {
  std::string command;
  ArgumentBody body;  // the "raw" bytes when they are an array, else the "args" text, else {}
};

// The message, or the failure the page gets: "malformed invocation", followed
// by ": " and the reader's text when the message is not JSON or repeats a key.
Result<Message> parse_message(std::string_view text);

}  // namespace ipc
