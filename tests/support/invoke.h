// Calling a command through a real dispatcher and waiting for its one reply.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ipc/dispatcher.h"

namespace testing_support {

struct Answer {
  ipc::Reply reply;
  std::thread::id replied_on;
};

// How long a call waits for its reply before the test calls it lost. Commands
// end by their own bounds (the resume reader's deadline is 20 s, and refusing
// a costly PDF takes seconds of counting under the sanitizers), so only a
// lost reply waits this long, whatever the machine's speed and load.
constexpr std::chrono::seconds kReplyPatience{120};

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
  if (answer.wait_for(kReplyPatience) != std::future_status::ready) {
    throw std::runtime_error("no reply to " + command);
  }
  return answer.get();
}

// The reply to command called with args_json (JSON text of the argument
// object), handed over as text the way the shell's bridge hands it.
inline ipc::Reply invoke(ipc::Dispatcher& dispatcher, const std::string& command, const std::string& args_json = "{}") {
  return invoke_raw(dispatcher, command, ipc::ArgumentText{args_json}).reply;
}

// Sends command with args_json without waiting, as the page `page` of window
// `window` sends it: its reply, if it ever comes, goes to the future.
inline std::future<ipc::Reply> send_for_reply(ipc::Dispatcher& dispatcher, const std::string& command,
                                              const std::string& args_json = "{}",
                                              const std::string& window = "main", std::uint64_t page = 0) {
  auto promise = std::make_shared<std::promise<ipc::Reply>>();
  std::future<ipc::Reply> reply = promise->get_future();
  ipc::Invocation invocation;
  invocation.command = command;
  invocation.body = ipc::ArgumentText{args_json};
  invocation.window = window;
  invocation.page = page;
  invocation.reply = [promise](ipc::Reply answer) { promise->set_value(std::move(answer)); };
  dispatcher.dispatch(std::move(invocation));
  return reply;
}

// The error text of a failed reply, or "<ok: value>" when it succeeded.
inline std::string error_text(const ipc::Reply& reply) {
  if (reply.ok) return "<ok: " + reply.json + ">";
  return ipc::Json::parse(reply.json).get<std::string>();
}

// Invocations sent without waiting for their replies, and those replies in
// the order they came, each as "command -> " and its error_text().
class ReplyLog {
 public:
  // REQUIRES: the log outlives the reply.
  void send(ipc::Dispatcher& dispatcher, const std::string& command, const std::string& args_json = "{}") {
    ipc::Invocation invocation;
    invocation.command = command;
    invocation.body = ipc::ArgumentText{args_json};
    invocation.reply = [this, command](ipc::Reply reply) {
      std::lock_guard lock(mutex_);
      replies_.push_back(command + " -> " + error_text(reply));
      arrived_.notify_all();
    };
    dispatcher.dispatch(std::move(invocation));
  }

  std::vector<std::string> replies() {
    std::lock_guard lock(mutex_);
    return replies_;
  }

  // The replies once there are count of them, or as many as came within limit.
  std::vector<std::string> replies(std::size_t count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [&] { return replies_.size() >= count; });
    return replies_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> replies_;
};

}  // namespace testing_support
