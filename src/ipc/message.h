// The bridge's message: one invocation from a page, as JSON text.
//
// The script the shell injects posts {"cmd": name, "args": value} or, for
// binary arguments, {"cmd": name, "raw": [byte, ...]}. The arguments are kept
// as the text the page sent (ArgumentText), so that decoding them sees a
// record that repeats a key. A message that repeats "cmd", "args" or "raw" is
// refused for the same reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"
#include "ipc/invocation.h"

namespace ipc {

struct Message {
  std::string command;
  ArgumentBody body;  // the "raw" bytes when they are an array, else the "args" text, else {}
};

// A message longer than this is refused before any of it is read: the largest
// resume as a JSON array of numbers takes some 21 MiB of text.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;

// The message, or the failure the page gets: "malformed invocation", followed
// by ": " and the reader's text when the message is not JSON or repeats a key;
// "Message too large ({} bytes). Max is 64 MiB." over kMaxMessageBytes.
Result<Message> parse_message(std::string_view text);

}  // namespace ipc
