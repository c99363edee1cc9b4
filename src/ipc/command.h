// A command of the table: its name, its kind and the code that serves it.
//
// A row is declared with command(): the operation (a plain C++ function that
// knows nothing of JSON) and the descriptors of its parameters in order. The
// generated code fetches each parameter in turn (injected values from the
// application, page values from the argument object by key), stops at the
// first one that fails, calls the operation and encodes its result:
//
//   command("move_window", CommandKind::Sync, window::move_window,
//           App{}, Arg<std::string>{"direction"}, Arg<std::int32_t>{"step"})
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "common/result.h"
#include "host/app_handle.h"
#include "host/page_loads.h"
#include "ipc/argument_index.h"
#include "json/json.h"
#include "ipc/invocation.h"
#include "ipc/reply_encoding.h"

namespace ipc {

enum class CommandKind { Sync, Async };

// What a command's code sees of one invocation.
struct CommandCall {
  const std::string& command;
  const ArgumentBody& body;
  const std::string& window;
  host::AppHandle& app;
  // Fires when an asynchronous command's task is cancelled; never for a
  // synchronous one.
  std::stop_token stop = {};
  // The page that sent it (Invocation::page).
  host::PageLoads::Id page = host::PageLoads::kNoPage;
  // Made by the first page value read from an ArgumentText body. A call is
  // decoded on one thread, so building it on demand needs no lock.
  mutable std::optional<ArgumentIndex> argument_index = {};
};

// One value a command reads from the page's argument object, as the page
// must send it: its key, its JSON type and whether it may be left out.
// One field of a record the page sends as an argument value.
struct RecordField {
  std::string key;
  std::string type;  // as Parameter::type; an optional field names its value's type
  bool required = false;
};

struct Parameter {
  std::string key;
  std::string type;  // string, boolean, integer, number, array, object or any
  bool optional = false;
  std::vector<RecordField> fields = {};  // the value's fields when it is a record, else empty
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// The JSON type the page sends for a value of type T.
template <class T>
std::string json_type_name() {
  if constexpr (kIsOptional<T>) {
    return json_type_name<typename T::value_type>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else if constexpr (std::is_integral_v<T>) {
    return "integer";
  } else if constexpr (std::is_floating_point_v<T>) {
    return "number";
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return "any";
  } else if constexpr (requires { typename T::value_type; typename T::mapped_type; }) {
    return "object";
  } else if constexpr (requires { typename T::value_type; }) {
    return "array";
  } else {
    return "object";  // a record
  }
}

// The fields of a record type as the page must send them; empty for any other type.
template <class T>
std::vector<RecordField> record_fields() {
  if constexpr (json::IsRecord<T>) {
    return std::apply(
        [](const auto&... field) {
          return std::vector<RecordField>{
              {std::string(field.key), json_type_name<typename std::decay_t<decltype(field)>::Type>(),
               field.presence == json::Presence::Required}...};
        },
        json::Record<T>::fields);
  } else {
    return {};
  }
}

// A parameter that could not be fetched; what() is the whole invocation error.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the page's value under key with read, which consumes it from the
// source it is handed; false when the key is absent or the body is no object.
// Fails with ArgumentError naming key when read fails, when the argument text
// holds key twice ("duplicate field `{}`") and when the body is raw bytes.
bool read_argument(const CommandCall& call, const char* key, const std::function<void(json::Source&)>& read);

[[noreturn]] void throw_argument_error(const CommandCall& call, const char* key, const std::string& cause);

// A required page value: an absent key fails; a null is decoded (and fails
// for every type but an optional one).
template <class T>
struct Arg {
  const char* key;
  using Value = T;
  void describe(std::vector<Parameter>& page) const {
    page.push_back({key, json_type_name<T>(), false, record_fields<T>()});
  }
  T fetch(const CommandCall& call) const {
    std::optional<T> value;
    if (!read_argument(call, key, [&](json::Source& source) { value.emplace(json::Codec<T>::read(source)); })) {
      throw_argument_error(call, key, "command " + call.command + " missing required key " + key);
    }
    return std::move(*value);
  }
};

// An optional page value: absent and null both give no value.
template <class T>
struct OptionalArg {
  const char* key;
  using Value = std::optional<T>;
  void describe(std::vector<Parameter>& page) const {
    page.push_back({key, json_type_name<T>(), true, record_fields<T>()});
  }
  std::optional<T> fetch(const CommandCall& call) const {
    std::optional<T> value;
    read_argument(call, key, [&](json::Source& source) { value = json::Codec<std::optional<T>>::read(source); });
    return value;
  }
};

// The application handle.
struct App {
  using Value = host::AppHandle&;
  host::AppHandle& fetch(const CommandCall& call) const { return call.app; }
};

// The label of the window whose page sent the invocation.
struct CallingWindow {
  using Value = std::string;
  std::string fetch(const CommandCall& call) const { return call.window; }
};

// The page that sent the invocation, for operations that must not start work
// for a page that has gone by the time they run.
struct SendingPage {
  using Value = host::CallingPage;
  host::CallingPage fetch(const CommandCall& call) const {
    return host::CallingPage(call.app.states().find<host::PageLoads>(), call.page);
  }
};

// The stop token of the command's task, for operations that wait on the network.
struct Stop {
  using Value = std::stop_token;
  std::stop_token fetch(const CommandCall& call) const { return call.stop; }
};

[[noreturn]] void throw_state_not_managed(const CommandCall& call, const char* key);

// A managed state, found by its type; key names it in the error text.
template <class S>
struct State {
  const char* key;
  using Value = S&;
  static std::type_index state_type() { return typeid(S); }
  S& fetch(const CommandCall& call) const {
    std::shared_ptr<S> state = call.app.states().template find<S>();
    if (!state) throw_state_not_managed(call, key);
    return *state;  // the registry keeps every state for the life of the process
  }
};

struct Command {
  std::string name;
  CommandKind kind = CommandKind::Sync;
  // What the page sends, in decoding order; injected values are not listed.
  std::vector<Parameter> parameters;
  // Decodes, runs and encodes; never throws.
  std::function<Reply(const CommandCall&)> run;
  // For an asynchronous command whose task waits on a hosted service, the
  // service (kAiService or kSpeechService); see service_call(). Empty for
  // every other command.
  std::string service = {};
  // The managed states it uses: those of its State parameters, then any that
  // also_uses() names. The dispatcher holds it while one of them is awaited.
  std::vector<std::type_index> states = {};
};

template <class Descriptor>
void describe_if_page_value(const Descriptor& descriptor, std::vector<Parameter>& page) {
  if constexpr (requires { descriptor.describe(page); }) descriptor.describe(page);
}

template <class Descriptor>
void note_if_state(std::vector<std::type_index>& states) {
  if constexpr (requires { Descriptor::state_type(); }) states.push_back(Descriptor::state_type());
}

// Runs body, turning anything it throws into a failure reply.
Reply reply_guarded(const std::function<Reply()>& body);

template <class Fn, class... Params>
Command command(std::string name, CommandKind kind, Fn operation, Params... params) {
  auto run = [operation, params...](const CommandCall& call) -> Reply {
    return reply_guarded([&]() -> Reply {
      // Braced initialisation fetches the parameters strictly left to right.
      std::tuple<typename Params::Value...> arguments{params.fetch(call)...};
      using Returned = decltype(std::apply(operation, std::move(arguments)));
      if constexpr (std::is_void_v<Returned>) {
        std::apply(operation, std::move(arguments));
        return Reply::success("null");
      } else {
        return encode_reply(std::apply(operation, std::move(arguments)));
      }
    });
  };
  std::vector<Parameter> parameters;
  (describe_if_page_value(params, parameters), ...);
  std::vector<std::type_index> states;
  (note_if_state<Params>(states), ...);
  return Command{std::move(name), kind, std::move(parameters), std::move(run), {}, std::move(states)};
}

// The hosted services, as the task pool tells them apart.
inline constexpr const char* kAiService = "AI service";
inline constexpr const char* kSpeechService = "speech service";

// Marks an asynchronous row as a call to a hosted service. The dispatcher runs
// it as a call to that service in the task pool
// (runtime::TaskPool::spawn_service_call), so that a burst of calls to a
// service that stalls can take neither the workers the other asynchronous
// commands need nor the places of the other service's calls.
inline Command service_call(const char* service, Command command) {
  command.service = service;
  return command;
}

// Marks a row whose operation reaches the managed state S through the
// application handle rather than a State<S> parameter, so that the
// dispatcher treats it as one that uses S.
template <class S>
Command also_uses(Command command) {
  command.states.push_back(typeid(S));
  return command;
}

}  // namespace ipc
