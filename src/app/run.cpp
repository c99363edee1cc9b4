#include "app/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/app_context.h"
#include "app/default_icon.h"
#include "app/env_candidates.h"
#include "app/managed_state.h"
#include "app/startup_hook.h"
#include "host/fatal_stop.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "platform/microphone_permission.h"
#include "platform/standard_descriptors.h"
#include "runtime/task_pool.h"
#include "runtime/whole_line_output.h"
#include "shell/gtk_app.h"

namespace app {
namespace {

constexpr std::size_t kContextThreadStack = 8 << 20;

// Builds the context on a thread with an 8 MiB stack, as the embedded tables
// are assembled there, while the main thread goes on with the rest of
// start-up; take() waits for it.
class ContextBuild {
 public:
  ContextBuild() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextThreadStack);
    const int failure = pthread_create(
        &thread_, &attributes,
        [](void* data) -> void* {
          static_cast<ContextBuild*>(data)->built_.emplace(
              build_context(assets::embedded_assets(), default_icon_rgba));
          return nullptr;
        },
        this);
    pthread_attr_destroy(&attributes);
    if (failure != 0) host::stop_fatally("failed to spawn a thread with an 8 MiB stack", std::to_string(failure));
  }
  ContextBuild(const ContextBuild&) = delete;
  ContextBuild& operator=(const ContextBuild&) = delete;
  ~ContextBuild() { join(); }

  // Ends the process with status 101 when the context could not be built.
  shell::AppContext take() {
    join();
    if (!built_ || !*built_) {
      std::cerr << "[quorel] building the generated application context failed: "
                << (built_ ? built_->error() : "no result") << std::endl;
      std::fflush(nullptr);
      std::_Exit(101);
    }
    return std::move(built_->value());
  }

 private:
  void join() {
    if (joined_) return;
    pthread_join(thread_, nullptr);
    joined_ = true;
  }

  pthread_t thread_{};
  bool joined_ = false;
  std::optional<Result<shell::AppContext>> built_;  // written by the thread alone until it is joined
};

}  // namespace

int run(int argc, char** argv, const ShellSetup& setup) {
  // Before anything opens a file, so that nothing else takes a standard stream's number.
  if (Result<void> opened = platform::open_closed_standard_descriptors(); !opened) {
    host::stop_fatally("failed to fill the closed standard streams", opened.error());
  }
  // Before any other thread starts: the database's task logs beside the main
  // thread from start-up on.
  runtime::write_whole_lines_to_standard_streams();
  ContextBuild context_build;
  load_env_files(env_candidates(current_executable()), std::cerr);

  shell::GtkApp shell(shell::parse_options(argc, argv));
  register_managed_state(shell.states());
  std::shared_ptr<platform::MicrophonePermission> microphone = platform::system_microphone_permission();

  runtime::TaskPool tasks;  // destroyed before the shell, which its tasks use
  ipc::Dispatcher dispatcher(ipc::command_table(), shell, tasks);
  shell.set_dispatcher(&dispatcher);
  shell.set_task_pool(&tasks);
  shell.set_startup_hook([&shell, &dispatcher, &tasks, microphone] {
    run_startup_hook(shell, dispatcher, tasks, microphone,
                     [&shell](std::function<void()> work) { shell.main_thread().post(std::move(work)); });
  });

  const shell::AppContext context = context_build.take();
  if (setup) setup(shell);
  return shell.run(context);
}

}  // namespace app
