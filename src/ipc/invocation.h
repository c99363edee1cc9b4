// One call of a named command from a page, and the reply it gets back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json.h"

namespace ipc {

using Json = nlohmann::json;

// The argument object as the JSON text the page sent. Commands read their
// values from it with the strict reader, which refuses a record that repeats a
// key; a parsed Json value would already have kept only the last of the two.
struct ArgumentText {
  std::string text;
};

// What the page sent as arguments: normally a JSON object (as text from the
// bridge, as a value from callers in the process), possibly raw bytes.
using ArgumentBody = std::variant<Json, std::vector<std::uint8_t>, ArgumentText>;

// A command's answer: a JSON value on success, the error text as a JSON
// string on failure. json is compact JSON text in both cases.
struct Reply {
  bool ok = true;
  std::string json = "null";

  static Reply success(std::string json_text) { return Reply{true, std::move(json_text)}; }
  static Reply failure(const std::string& text) { return Reply{false, ::json::to_text(text)}; }
};

struct Invocation {
  std::string command;
  ArgumentBody body = Json::object();
  std::string window = "main";  // label of the window whose page sent it
  // Receives the reply exactly once, possibly from a worker thread.
  std::function<void(Reply)> reply;
  // The page that sent it, as host::PageLoads numbers the pages; kNoPage for
  // calls from within the process.
  std::uint64_t page = 0;
};

}  // namespace ipc
