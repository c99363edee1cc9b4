// AppHandle: what the core may ask of the running application.
//
// The GTK shell implements it for the real windows; tests use a fake. Every
// method may be called from any thread: the shell hands window work to its
// main loop itself.
#pragma once

#include <filesystem>
#include <string>

#include "common/result.h"
#include "host/event_listeners.h"
#include "host/state_registry.h"
#include "host/windows.h"
#include "runtime/task_pool.h"

namespace host {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual StateRegistry& states() = 0;

  virtual Windows& windows() = 0;

  // Where background work of the operations runs.
  virtual runtime::TaskPool& tasks() = 0;

  // Sends an event to the page of every open window and to the in-process
  // listeners of that event (see EventListeners). payload_json is the event's
  // payload as JSON text. Waits for no window, so any thread may emit under
  // any lock.
  virtual void emit(const std::string& event, const std::string& payload_json) = 0;

  // Registers handler for the event inside the process until unlisten(id).
  virtual ListenerId listen(const std::string& event, EventHandler handler) = 0;
  virtual void unlisten(ListenerId id) = 0;

  // Ends the event loop once the overlay's page has stored what it holds
  // (within a short bound, as when the desktop closes the overlay), or at
  // once when asked again meanwhile; the process then exits with status.
  virtual void exit(int status) = 0;

  // The per-application data directory (it may not exist yet).
  virtual Result<std::filesystem::path> data_directory() = 0;

  // The user's Downloads folder, created when missing.
  virtual Result<std::filesystem::path> downloads_directory() = 0;
};

}  // namespace host
