#include "app/startup_hook.h"

#include <iostream>

#include "app/microphone_permission_task.h"
#include "app/open_database.h"
#include "db/db_state.h"
#include "host/fatal_stop.h"
#include "shortcuts/shortcuts.h"
#include "window/main_window.h"

namespace app {

void run_startup_hook(host::AppHandle& app, runtime::TaskPool& tasks,
                      std::shared_ptr<platform::MicrophonePermission> microphone) {
  Result<db::Connection> connection = open_database(app);
  if (!connection) host::stop_fatally("Failed to initialize database", connection.error());
  app.states().manage(std::make_shared<db::DbState>(std::move(*connection)));
  if (Result<void> placed = window::setup_main_window(app); !placed) {
    host::stop_fatally("Failed to setup main window", placed.error());
  }
  if (Result<void> ready = shortcuts::setup_global_shortcuts(app); !ready) {
    std::cerr << "Failed to setup global shortcuts: " << ready.error() << std::endl;
  }

  tasks.spawn([microphone](std::stop_token) { check_microphone_permission(*microphone, std::cout, std::cerr); });
}

}  // namespace app
