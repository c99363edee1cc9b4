/*
 * Keeps handlers in a map ordered by id and calls them from a copied list, so the lock is never
 * held while a handler runs.
 */
#include "host/event_listeners.h"

#include <utility>
#include <vector>

namespace host {

ListenerId EventListeners::add(std::string event, EventHandler handler) {
  std::lock_guard lock(mutex_);
  // Ids count up from 1, so walking the map visits handlers in registration order.
  const ListenerId id = ++last_id_;
  registrations_.emplace(id, Registration{std::move(event), std::make_shared<const EventHandler>(std::move(handler))});
  return id;
}

void EventListeners::remove(ListenerId id) {
  std::lock_guard lock(mutex_);
  registrations_.erase(id);
}

void EventListeners::notify(const std::string& event, const std::string& payload_json) const {
  std::vector<std::shared_ptr<const EventHandler>> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, registration] : registrations_) {
      // Sharing the pointer keeps the handler alive if remove() erases its registration before the
      // call.
      if (registration.event == event) handlers.push_back(registration.handler);
    }
  }
  for (const auto& handler : handlers) (*handler)(payload_json);
}

}  // namespace host
