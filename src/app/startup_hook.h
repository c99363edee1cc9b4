// The start-up hook: runs once on the main thread, after the shell has created
// the `main` window and before the page's first command is handled.
//
// The database opens on a task beside the page's loading, so that the page is
// served at once: until it is ready the dispatcher holds the commands that use
// it, and the main thread then registers it and releases them.
#pragma once

#include <functional>
#include <memory>

#include "host/app_handle.h"
#include "ipc/dispatcher.h"
#include "platform/microphone_permission.h"
#include "runtime/task_pool.h"

namespace app {

// Hands work to the main thread, which runs it later in the order handed in;
// work it will never run (the loop has ended) is dropped.
using MainThreadPost = std::function<void(std::function<void()> work)>;

// Every failure inside either stops the process or is only logged; a database
// that cannot be opened stops it from the main thread, with "Failed to
// initialize database". The microphone check starts once the database is
// ready. app and tasks must outlive the task that opens the database, and
// app, dispatcher and tasks the work it hands to on_main_thread.
void run_startup_hook(host::AppHandle& app, ipc::Dispatcher& dispatcher, runtime::TaskPool& tasks,
                      std::shared_ptr<platform::MicrophonePermission> microphone, MainThreadPost on_main_thread);

}  // namespace app
