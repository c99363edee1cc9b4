#include "ipc/command.h"

#include <exception>
#include <new>

namespace ipc {

const Json* find_argument(const CommandCall& call, const char* key) {
  const Json* object = std::get_if<Json>(&call.body);
  if (object == nullptr) {
    throw_argument_error(call, key,
                         "command " + call.command + " expected a value for key " + key +
                             " but the IPC call used a bytes payload");
  }
  if (!object->is_object()) return nullptr;
  auto found = object->find(key);
  return found == object->end() ? nullptr : &*found;
}

void throw_argument_error(const CommandCall& call, const char* key, const std::string& cause) {
  throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + call.command + "`: " + cause);
}

void throw_state_not_managed(const CommandCall& call, const char* key) {
  throw ArgumentError("state not managed for field `" + std::string(key) + "` on command `" + call.command +
                      "`. Register the state at start-up before a command uses it.");
}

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
