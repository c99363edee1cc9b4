/*
 * Turns the text of one page message into a Message in a single pass. parse_message checks the
 * size, lets read_members collect the members and catches the ReadError that malformed text or a
 * repeated key raises, so such failures leave as an error Result. The args value is not decoded
 * here: it stays a slice of the caller's text until it is copied into the message.
 */
#include "ipc/message.h"

#include <optional>
#include <vector>

#include "json/text_source.h"

namespace ipc {
namespace {

// Elements that are no unsigned integer read as 0, as the script never sends them.
std::vector<std::uint8_t> read_bytes(json::TextSource& source) {
  std::vector<std::uint8_t> bytes;
  source.begin_array();
  while (source.next_item()) {
    if (source.peek() != json::Kind::Number) {
      source.skip_value();
      bytes.push_back(0);
      continue;
    }
    const json::Number number = source.read_number();
    // The cast keeps the low eight bits, so 255 stays 255 but 300 becomes 44.
    bytes.push_back(number.form == json::Number::Form::Unsigned ? static_cast<std::uint8_t>(number.as_unsigned) : 0);
  }
  return bytes;
}

// The members of the message that matter, read in one pass over the whole text.
struct Members {
  bool is_object = false;
  std::optional<std::string> command;  // only when "cmd" holds a string
  std::optional<std::vector<std::uint8_t>> raw;
  std::optional<std::string_view> args;
};

Members read_members(json::TextSource& source, std::string_view text) {
  Members members;
  if (source.peek() != json::Kind::Object) {
    source.skip_value();
    return members;
  }
  members.is_object = true;
  bool seen_cmd = false, seen_args = false, seen_raw = false;
  const auto first_time = [](bool& seen, const std::string& key) {
    if (seen) throw json::ReadError("duplicate field `" + key + "`");
    seen = true;
  };
  source.begin_object();
  std::string key;
  while (source.next_key(key)) {
    if (key == "cmd") {
      first_time(seen_cmd, key);
      if (source.peek() == json::Kind::String) {
        members.command = source.read_string();
        continue;
      }
    } else if (key == "raw") {
      first_time(seen_raw, key);
      if (source.peek() == json::Kind::Array) {
        members.raw = read_bytes(source);
        continue;
      }
    } else if (key == "args") {
      first_time(seen_args, key);
      source.peek();  // moves to the value's first character
      const std::size_t start = source.offset();
      source.skip_value();
      // For {"args": {"a":1}} start is 9 and the offset after skipping is 16, which gives the
      // seven characters {"a":1} without the space before them.
      members.args = text.substr(start, source.offset() - start);
      continue;
    }
    // Reached for unknown keys and for a cmd or raw of the wrong kind; their value is still unread
    // and must be consumed before the next key.
    source.skip_value();
  }
  return members;
}

}  // namespace

Result<Message> parse_message(std::string_view text) {
  if (text.size() > kMaxMessageBytes) {
    return error("Message too large (" + std::to_string(text.size()) + " bytes). Max is 64 MiB.");
  }
  json::TextSource source(text);
  Members members;
  try {
    members = read_members(source, text);
    source.finish();
  } catch (const json::ReadError& failure) {
    std::string reason = "malformed invocation: ";
    reason += failure.what();
    reason += source.where();
    return error(reason);
  }
  // Valid JSON gets here too, when it is no object or its cmd is absent or not a string.
  if (!members.is_object || !members.command) return error("malformed invocation");

  Message message{std::move(*members.command), Json::object()};
  if (members.raw) {
    message.body = std::move(*members.raw);
  } else if (members.args) {
    message.body = ArgumentText{std::string(*members.args)};
  }
  return message;
}

}  // namespace ipc
