// GtkApp: the application's windows, one shared web context and the bridge.
//
// The only place that owns GTK and WebKit objects. Both windows share one web
// context, so they share the page's local storage, which lives under the data
// directory. Pages are served from the embedded asset table through the
// quorel:// scheme; every navigation elsewhere is refused (mailto: links go to
// the desktop's mail program, links to the page's blob: files are saved as
// downloads, see downloads.h). AppHandle methods may be called from any thread;
// everything else runs on the main thread, the thread that constructs it. Once
// the event loop has ended, window requests fail at once and events are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/app_handle.h"
#include "ipc/dispatcher.h"
#include "shell/app_context.h"
#include "shell/gtk_windows.h"
#include "shell/main_thread.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitAutomationSession WebKitAutomationSession;

namespace shell {

struct Options {
  // Started by WebKitWebDriver: allow automation and create `main` only when
  // the driver asks for it.
  bool automation = false;
};

Options parse_options(int argc, char** argv);

// A script of the caller's that the shell adds to every window it opens, with a
// message channel of its own. The application never sets one: it lets a
// benchmark watch the real page from inside (its first paint, the bridge's
// round trips) without a second path through start-up. The page reaches it as
// window.webkit.messageHandlers[channel].postMessage(text).
struct PageProbe {
  std::string script;   // runs in the top frame at document start, after the bridge
  std::string channel;  // must differ from the bridge's
  // Called on the main thread with the window's label and the posted value as text.
  std::function<void(const std::string& label, const std::string& text)> on_message;
};

struct OpenWindow {
  std::string label;
  std::uint64_t id = 0;  // never reused, so a late reply can tell a new window from a closed one
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // The page it shows, as host::PageLoads numbers it; what its messages carry.
  std::uint64_t page = 0;
};

class GtkApp final : public host::AppHandle {
 public:
  // REQUIRES: called on the thread that will call run().
  explicit GtkApp(Options options);
  ~GtkApp() override;
  GtkApp(const GtkApp&) = delete;
  GtkApp& operator=(const GtkApp&) = delete;

  host::StateRegistry& states() override { return states_; }
  host::Windows& windows() override { return windows_service_; }
  runtime::TaskPool& tasks() override { return *tasks_; }
  void emit(const std::string& event, const std::string& payload_json) override;
  host::ListenerId listen(const std::string& event, host::EventHandler handler) override {
    return listeners_.add(event, std::move(handler));
  }
  void unlisten(host::ListenerId id) override { listeners_.remove(id); }
  // Quits as quit() does.
  void exit(int status) override;
  Result<std::filesystem::path> data_directory() override;
  Result<std::filesystem::path> downloads_directory() override;

  void set_dispatcher(ipc::Dispatcher* dispatcher) { dispatcher_ = dispatcher; }
  // tasks must outlive every use of tasks().
  void set_task_pool(runtime::TaskPool* tasks) { tasks_ = tasks; }
  // Runs once, right after the `main` window exists.
  void set_startup_hook(std::function<void()> hook) { startup_hook_ = std::move(hook); }
  // REQUIRES: run() has not started; windows opened earlier do not get it.
  void set_page_probe(PageProbe probe) { page_probe_ = std::move(probe); }

  // Builds the shell from context and runs the event loop; returns the exit
  // status. While the loop runs, SIGTERM, SIGINT and SIGHUP quit it as exit()
  // does, with exit_status_of_signal() (see quit_signals.h).
  int run(const AppContext& context);

  MainThread& main_thread() { return main_thread_; }

  // REQUIRES: main thread.
  const OpenWindow* find_window(std::uint64_t id) const;
  const OpenWindow* find_window(const std::string& label) const;
  std::vector<std::string> window_labels() const;
  WebKitWebView* open_window(const host::WindowSettings& settings);
  void handle_message(std::uint64_t window_id, const std::string& text, std::function<void(ipc::Reply)> reply);

 private:
  // Ends the event loop, then the process exits with `status`; before the
  // loop runs, the process exits at once. With the overlay open, the loop
  // ends once the overlay has closed as the desktop's close closes it, so
  // that its page stores what it holds (within kPageSaveBound); a second
  // request ends it at once. The status is the last one asked for.
  // REQUIRES: main thread.
  void quit(int status);
  WebKitWebView* open_main_window();
  void forget_window(std::uint64_t id);
  // The window's view has committed a new page, or its page has ended.
  void page_began(std::uint64_t id);
  void page_ended(std::uint64_t id);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, void* self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, void* self);

  Options options_;
  MainThread main_thread_;
  host::StateRegistry states_;
  host::EventListeners listeners_;
  GtkWindows windows_service_{*this};
  ipc::Dispatcher* dispatcher_ = nullptr;
  runtime::TaskPool* tasks_ = nullptr;
  std::function<void()> startup_hook_;
  std::optional<PageProbe> page_probe_;
  const AppContext* context_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  std::map<std::uint64_t, OpenWindow> windows_;
  std::uint64_t next_window_id_ = 1;
  bool loop_running_ = false;
  bool quitting_ = false;
  int exit_status_ = 0;
};

}  // namespace shell
