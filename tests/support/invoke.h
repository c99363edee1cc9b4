// Calling a command through a real dispatcher and waiting for its one reply.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "ipc/dispatcher.h"

namespace testing_support {

struct Answer {
  ipc::Reply reply;
  std::thread::id replied_on;
};

inline Answer invoke_raw(ipc::Dispatcher& dispatcher, const std::string& command, ipc::ArgumentBody body,
                         const std::string& window = "main") {
  auto promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answer = promise->get_future();
  ipc::Invocation invocation;
  invocation.command = command;
  invocation.body = std::move(body);
  invocation.window = window;
  invocation.reply = [promise](ipc::Reply reply) { promise->set_value(Answer{std::move(reply), std::this_thread::get_id()}); };
  dispatcher.dispatch(std::move(invocation));
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    throw std::runtime_error("no reply to " + command);
  }
  return answer.get();
}

// The reply to command called with args_json (JSON text of the argument
// object), handed over as text the way the shell's bridge hands it.
inline ipc::Reply invoke(ipc::Dispatcher& dispatcher, const std::string& command, const std::string& args_json = "{}") {
  return invoke_raw(dispatcher, command, ipc::ArgumentText{args_json}).reply;
}

// The error text of a failed reply, or "<ok: value>" when it succeeded.
inline std::string error_text(const ipc::Reply& reply) {
  if (reply.ok) return "<ok: " + reply.json + ">";
  return ipc::Json::parse(reply.json).get<std::string>();
}

}  // namespace testing_support
