// EventListeners: handlers inside the process that hear the events the
// application emits, beside the pages of its windows.
//
// notify() calls every handler registered for the event on the emitting
// thread, outside the registry's lock, so a handler may emit, listen or
// unlisten itself. A handler may therefore still run once after remove()
// returns when an emit was under way at that moment: what it touches must be
// shared with it, not borrowed. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include "runtime/main_thread_waits.h"

namespace host {

using ListenerId = std::uint64_t;

// Receives the event's payload as JSON text ("null" for none).
using EventHandler = std::function<void(const std::string& payload_json)>;

class EventListeners {
 public:
  // Registers handler for event; the id is never handed out again.
  ListenerId add(std::string event, EventHandler handler);

  // Forgets the registration; an unknown or already removed id changes nothing.
  void remove(ListenerId id);

  // Calls each handler registered for event, oldest registration first.
  void notify(const std::string& event, const std::string& payload_json) const;

 private:
  struct Registration {
    std::string event;
    std::shared_ptr<const EventHandler> handler;
  };

  mutable runtime::MainThreadLock mutex_{"the event listeners' lock"};
  std::map<ListenerId, Registration> registrations_;
  ListenerId last_id_ = 0;
};

}  // namespace host
