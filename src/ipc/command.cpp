/*
 * Reads a command's arguments from either form of call body and turns failures into texts for the
 * page. read_argument() picks the reader that fits the body and rewords a read error with the key
 * and the command, and reply_guarded() turns what a command throws into a failure reply.
 */
#include "ipc/command.h"

#include <exception>
#include <new>

namespace ipc {
namespace {

// A body that is no object counts as one without the key, so the caller sees false in both cases.
bool read_from_value(const Json& object, const char* key, const std::function<void(json::Source&)>& read) {
  if (!object.is_object()) return false;
  auto found = object.find(key);
  if (found == object.end()) return false;
  json::ValueSource source(*found);
  read(source);
  return true;
}

}  // namespace

bool read_argument(const CommandCall& call, const char* key, const std::function<void(json::Source&)>& read) {
  try {
    if (const Json* object = std::get_if<Json>(&call.body)) return read_from_value(*object, key, read);
    if (const ArgumentText* arguments = std::get_if<ArgumentText>(&call.body)) {
      // Built on the first read and kept in the call, so further arguments of the same command
      // reuse the one walk over the text.
      if (!call.argument_index) call.argument_index.emplace(arguments->text);
      return call.argument_index->read(key, read);
    }
  } catch (const json::ReadError& failure) {
    // No position, as for a value: both bodies give the page the same texts.
    throw_argument_error(call, key, failure.what());
  }
  // Reached only when the body is neither a JSON value nor argument text, as both branches above
  // return.
  throw_argument_error(call, key,
                       "command " + call.command + " expected a value for key " + key +
                           " but the IPC call used a bytes payload");
}

void throw_argument_error(const CommandCall& call, const char* key, const std::string& cause) {
  throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + call.command + "`: " + cause);
}

void throw_state_not_managed(const CommandCall& call, const char* key) {
  throw ArgumentError("state not managed for field `" + std::string(key) + "` on command `" + call.command +
                      "`. Register the state at start-up before a command uses it.");
}

// bad_alloc is caught ahead of std::exception, its base, or its fixed text would never be used.
// The last handler takes thrown values of any other type, so no exception from body passes this
// point.
Reply reply_guarded(const std::function<Reply()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Reply::failure("out of memory");
  } catch (const std::exception& failure) {
    return Reply::failure(failure.what());
  } catch (...) {
    return Reply::failure("unexpected failure");
  }
}

}  // namespace ipc
