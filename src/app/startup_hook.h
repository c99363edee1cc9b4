// The start-up hook: runs once on the main thread, after the shell has created
// the `main` window and before the page's first command is handled.
#pragma once

#include <memory>

#include "host/app_handle.h"
#include "platform/microphone_permission.h"
#include "runtime/task_pool.h"

namespace app {

// Every failure inside either stops the process or is only logged.
void run_startup_hook(host::AppHandle& app, runtime::TaskPool& tasks,
                      std::shared_ptr<platform::MicrophonePermission> microphone);

}  // namespace app
