// Turning an operation's result into the reply the page receives.
//
// Values become compact JSON through their json::Codec (records keep their
// declared key order); an absent optional is null; the error text of a Result
// becomes a failure reply carrying that text unchanged.
#pragma once

#include "common/result.h"
#include "ipc/invocation.h"
#include "json/json.h"

namespace ipc {

template <class T>
Reply encode_reply(const T& value) {
  return Reply::success(json::to_text(value));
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
