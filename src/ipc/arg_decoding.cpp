/*
 * Words the error for an argument of the wrong JSON type: scalars are quoted with their value,
 * while arrays, objects and bytes are named by kind alone, which keeps a long value out of the
 * message.
 */
#include "ipc/arg_decoding.h"

namespace ipc {

std::string describe_found(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // With the default handler dump() throws on invalid UTF-8, and that error would replace the
      // mismatch being described.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    case nlohmann::json::value_t::binary: return "byte array";
    case nlohmann::json::value_t::discarded: break;
  }
  return "unknown value";
}

void throw_invalid_type(const nlohmann::json& found, const std::string& expected) {
  throw TypeMismatch("invalid type: " + describe_found(found) + ", expected " + expected);
}

}  // namespace ipc
