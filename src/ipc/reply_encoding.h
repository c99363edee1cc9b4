// Turning an operation's result into the reply the page receives.
//
// Values become compact JSON (records keep their declared key order through
// nlohmann's ordered_json conversion); an absent optional is null; an error
// text of a Result becomes a failure reply carrying that text unchanged.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "ipc/invocation.h"

namespace ipc {

template <class T>
nlohmann::ordered_json to_reply_json(const T& value) {
  return nlohmann::ordered_json(value);
}

template <class T>
nlohmann::ordered_json to_reply_json(const std::optional<T>& value) {
  if (!value) return nullptr;
  return to_reply_json(*value);
}

template <class T>
Reply encode_reply(const T& value) {
  return Reply::success(dump_compact(to_reply_json(value)));
}

template <class T>
Reply encode_reply(const Result<T>& result) {
  if (!result) return Reply::failure(result.error());
  return encode_reply(result.value());
}

inline Reply encode_reply(const Result<void>& result) {
  if (!result) return Reply::failure(result.error());
  return Reply::success("null");
}

}  // namespace ipc
