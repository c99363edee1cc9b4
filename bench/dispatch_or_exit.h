// Benchmarks call commands through the real dispatcher; a failed command ends
// the program, since its figure would measure nothing.
#pragma once

#include <cstdlib>
#include <iostream>
#include <string>

#include "ipc/dispatcher.h"

namespace bench {

// The size of the command's reply, in bytes. args is a JSON value, or the
// argument text as the page's bridge hands it over (ipc::ArgumentText).
inline std::size_t dispatch_or_exit(ipc::Dispatcher& dispatcher, const std::string& command, ipc::ArgumentBody args) {
  std::size_t size = 0;
  ipc::Invocation invocation;
  invocation.command = command;
  invocation.body = std::move(args);
  invocation.reply = [&size](ipc::Reply reply) {
    if (!reply.ok) {
      std::cerr << reply.json << std::endl;
      std::exit(1);
    }
    size = reply.json.size();
  };
  dispatcher.dispatch(std::move(invocation));
  return size;
}

}  // namespace bench
