/*
 * Brings up the database, the main window and the shortcuts without making the main thread wait
 * for the database. A task opens the connection and posts the result back to the main thread,
 * which registers it as DbState, releases the held commands and spawns the microphone check. The
 * window and the shortcuts are set up meanwhile, so neither can count on DbState being there.
 */
#include "app/startup_hook.h"

#include <exception>
#include <iostream>
#include <utility>

#include "app/microphone_permission_task.h"
#include "app/open_database.h"
#include "db/db_state.h"
#include "host/fatal_stop.h"
#include "shortcuts/shortcuts.h"
#include "window/main_window.h"

namespace app {
namespace {

// open_database, with anything thrown on the way as its failure, so that the
// main thread always hears how the opening ended.
Result<db::Connection> open_database_on_task(host::AppHandle& app) {
  try {
    return open_database(app);
  } catch (const std::exception& failure) {
    return error(failure.what());
  } catch (...) {
    return error("unexpected failure");
  }
}

// REQUIRES: main thread.
void take_opened_database(host::AppHandle& app, ipc::Dispatcher& dispatcher, runtime::TaskPool& tasks,
                          Result<db::Connection> connection,
                          std::shared_ptr<platform::MicrophonePermission> microphone) {
  if (!connection) host::stop_fatally("Failed to initialize database", connection.error());
  // Registered before the release below, so that a held command finds its DbState when it runs.
  app.states().manage(std::make_shared<db::DbState>(std::move(*connection)));
  dispatcher.release<db::DbState>();
  // After the database's lines, so that the two never interleave on stdout.
  tasks.spawn([microphone](std::stop_token) { check_microphone_permission(*microphone, std::cout, std::cerr); });
}

}  // namespace

void run_startup_hook(host::AppHandle& app, ipc::Dispatcher& dispatcher, runtime::TaskPool& tasks,
                      std::shared_ptr<platform::MicrophonePermission> microphone, MainThreadPost on_main_thread) {
  // Comes before the task is spawned, so that the hold is in place ahead of the release that ends
  // it.
  dispatcher.await_state<db::DbState>();
  tasks.spawn([&app, &dispatcher, &tasks, microphone = std::move(microphone),
               on_main_thread = std::move(on_main_thread)](std::stop_token) {
    // Shared because std::function needs a callable that can be copied; the connection itself is
    // moved out once.
    auto opened = std::make_shared<Result<db::Connection>>(open_database_on_task(app));
    on_main_thread([&app, &dispatcher, &tasks, microphone, opened] {
      take_opened_database(app, dispatcher, tasks, std::move(*opened), microphone);
    });
  });

  if (Result<void> placed = window::setup_main_window(app); !placed) {
    host::stop_fatally("Failed to setup main window", placed.error());
  }
  // The application runs on without its shortcuts, while a failed window setup above ends it.
  if (Result<void> ready = shortcuts::setup_global_shortcuts(app); !ready) {
    std::cerr << "Failed to setup global shortcuts: " << ready.error() << std::endl;
  }
}

}  // namespace app
