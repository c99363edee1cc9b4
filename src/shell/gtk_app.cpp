#include "shell/gtk_app.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <utility>

#include "host/fatal_stop.h"
#include "host/page_loads.h"
#include "ipc/message.h"
#include "platform/paths.h"
#include "shell/asset_scheme.h"
#include "shell/bridge_script.h"
#include "shell/downloads.h"
#include "shell/mail_links.h"
#include "shell/main_thread.h"
#include "shell/page_recovery.h"
#include "shell/quit_signals.h"
#include "shell/shell_operations.h"
#include "shell/uri_scheme.h"
#include "shell/web_settings.h"
#include "shell/window_background.h"
#include "shell/window_close.h"
#include "shell/x11_shortcuts.h"
#include "shortcuts/shortcuts.h"
#include "window/gone_page_ends.h"
#include "window/overlay_window_ends.h"

namespace shell {
namespace {

// The reply handle of one script message, released on the main thread only,
// whichever thread finishes with it. It holds nothing of the engine's
// JavaScript objects: the reply crosses as text (see reply_text), so it may
// come minutes after the message that asked for it.
class PendingReply {
 public:
  PendingReply(GtkApp& app, WebKitScriptMessageReply* reply)
      : app_(app), reply_(webkit_script_message_reply_ref(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  // Unanswered, the engine gives the page its own answer (undefined).
  ~PendingReply() {
    if (reply_ != nullptr) release_on_main_thread(nullptr, std::string());
  }

  // Sends text to the page if the window still exists; later calls do nothing.
  void send(std::uint64_t window_id, std::string text) {
    if (reply_ == nullptr) return;
    release_on_main_thread([app = &app_, window_id] { return app->find_window(window_id) != nullptr; },
                           std::move(text));
  }

 private:
  // Once the main loop has ended the handle is left to the process's exit.
  void release_on_main_thread(std::function<bool()> window_alive, std::string text) {
    app_.main_thread().post(
        [reply = std::exchange(reply_, nullptr), window_alive = std::move(window_alive), text = std::move(text)] {
          if (window_alive && window_alive()) webkit_script_message_reply_return_error_message(reply, text.c_str());
          webkit_script_message_reply_unref(reply);
        });
  }

  GtkApp& app_;
  WebKitScriptMessageReply* reply_;
};

struct MessageSource {
  GtkApp* app;
  std::uint64_t window_id;
};

// The message's whole text, read by its length: a NUL inside it stays, for
// the reader to refuse, instead of ending the text early.
std::string message_text(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (bytes == nullptr) return std::string();
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data == nullptr ? "" : data, data == nullptr ? 0 : size);
  g_bytes_unref(bytes);
  return text;
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  const auto* source = static_cast<const MessageSource*>(data);
  auto pending = std::make_shared<PendingReply>(*source->app, reply);
  const std::uint64_t window_id = source->window_id;
  source->app->handle_message(window_id, message_text(value), [pending, window_id](ipc::Reply answer) {
    pending->send(window_id, reply_text(answer.ok, std::move(answer.json)));
  });
  return TRUE;
}

struct ProbeSource {
  std::string label;
  std::function<void(const std::string&, const std::string&)> on_message;
};

void on_probe_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  const auto* source = static_cast<const ProbeSource*>(data);
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  source->on_message(source->label, text == nullptr ? "" : text);
  g_free(text);
}

void add_page_probe(WebKitUserContentManager* content, const PageProbe& probe, const std::string& label) {
  WebKitUserScript* script =
      webkit_user_script_new(probe.script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  const std::string signal = "script-message-received::" + probe.channel;
  g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_probe_message),
                        new ProbeSource{label, probe.on_message},
                        [](gpointer data, GClosure*) { delete static_cast<ProbeSource*>(data); }, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler(content, probe.channel.c_str());
}

// Pages stay on the embedded page: links, dropped files and pop-ups that lead
// elsewhere are refused; a mail link goes to the desktop's mail program, and a
// link to one of the page's in-memory files becomes a download, never a page.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && has_scheme(uri, kAssetScheme)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && has_scheme(uri, kObjectUrlScheme)) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  // A followed link has nobody waiting for its outcome; a failure is logged.
  if (is_mail_link(uri)) (void)open_mail_link(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GdkPixbuf* icon_from_rgba(std::span<const std::uint8_t> rgba) {
  GBytes* bytes = g_bytes_new_static(rgba.data(), rgba.size());
  GdkPixbuf* icon = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, kDefaultIconSize,
                                              kDefaultIconSize, kDefaultIconSize * 4);
  g_bytes_unref(bytes);
  return icon;
}

WebKitWebContext* create_web_context(const Identity& identity) {
  // The data directory itself is private; the page's storage lives inside it.
  const std::filesystem::path root = platform::data_directory(identity.identifier);
  const std::filesystem::path data = root / "webview";
  const std::filesystem::path cache_root = platform::cache_directory(identity.identifier);
  const std::filesystem::path cache = cache_root / "webview";
  for (const auto& folder : {root, data, cache}) {
    Result<void> created = platform::create_private_directory(folder);
    if (!created) std::cerr << "[quorel] cannot create " << folder.string() << ": " << created.error() << std::endl;
  }
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  save_downloads_in_downloads_folder(context, cache_root / "downloads");
  return context;
}

}  // namespace

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  return options;
}

GtkApp::GtkApp(Options options) : options_(options) {}

GtkApp::~GtkApp() {
  if (web_context_ != nullptr) g_object_unref(web_context_);
}

void GtkApp::emit(const std::string& event, const std::string& payload_json) {
  main_thread_.post([this, script = event_delivery_script(event, payload_json)] {
    for (const auto& [id, window] : windows_) {
      webkit_web_view_evaluate_javascript(window.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
    }
  });
  listeners_.notify(event, payload_json);
}

void GtkApp::exit(int status) {
  main_thread_.post([this, status] { quit(status); });
}

void GtkApp::quit(int status) {
  exit_status_ = status;
  if (!loop_running_) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  // A second request does not wait for the first one's save.
  if (std::exchange(quitting_, true)) {
    gtk_main_quit();
    return;
  }
  // The overlay's page holds the round's lines since its last save: the
  // overlay is asked to close as the desktop asks it, which has that page
  // save first. The windows still open go once the loop has ended.
  if (const OpenWindow* overlay = find_window(host::kOverlay)) {
    request_close(overlay->window, [this] {
      if (loop_running_) gtk_main_quit();
    });
  } else {
    gtk_main_quit();
  }
}

Result<std::filesystem::path> GtkApp::data_directory() {
  return platform::data_directory(context_->identity.identifier);
}

Result<std::filesystem::path> GtkApp::downloads_directory() { return platform::downloads_directory(); }

const OpenWindow* GtkApp::find_window(std::uint64_t id) const {
  auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : &found->second;
}

const OpenWindow* GtkApp::find_window(const std::string& label) const {
  for (const auto& [id, window] : windows_) {
    if (window.label == label) return &window;
  }
  return nullptr;
}

std::vector<std::string> GtkApp::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [id, window] : windows_) labels.push_back(window.label);
  return labels;
}

void GtkApp::handle_message(std::uint64_t window_id, const std::string& text,
                            std::function<void(ipc::Reply)> reply) {
  const OpenWindow* window = find_window(window_id);
  if (window == nullptr) return;

  Result<ipc::Message> message = ipc::parse_message(text);
  if (!message) {
    reply(ipc::Reply::failure(message.error()));
    return;
  }
  if (message->command.starts_with(kShellOperationPrefix)) {
    const ipc::CommandCall call{message->command, message->body, window->label, *this};
    reply(run_shell_operation(*context_, *window, call));
    return;
  }
  ipc::Invocation invocation;
  invocation.command = std::move(message->command);
  invocation.window = window->label;
  invocation.reply = std::move(reply);
  invocation.body = std::move(message->body);
  invocation.page = window->page;
  dispatcher_->dispatch(std::move(invocation));
}

WebKitWebView* GtkApp::open_window(const host::WindowSettings& settings) {
  const std::uint64_t id = next_window_id_++;

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* bridge = webkit_user_script_new(bridge_script(settings.label).c_str(),
                                                    WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeChannel, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeChannel;
  g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_script_message), new MessageSource{this, id},
                        [](gpointer data, GClosure*) { delete static_cast<MessageSource*>(data); },
                        GConnectFlags(0));
  if (page_probe_) add_page_probe(content, *page_probe_, settings.label);

  WebKitSettings* web_settings = new_window_settings();

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                            content, "settings", web_settings, "is-controlled-by-automation",
                                            options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  g_object_unref(web_settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), settings.width, settings.height);
  GdkGeometry limits{};
  limits.min_width = settings.min_width;
  limits.min_height = settings.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(window), settings.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_resizable(GTK_WINDOW(window), settings.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window), settings.decorations);
  gtk_window_set_deletable(GTK_WINDOW(window), settings.closable);
  gtk_window_set_keep_above(GTK_WINDOW(window), settings.always_on_top);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), settings.skip_taskbar);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // A page (or the automation driver) that closes its view closes the window.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  follow_close_requests(*this, window, view, settings.label);

  struct Source {
    GtkApp* app;
    std::uint64_t id;
  };
  const auto delete_source = [](gpointer data, GClosure*) { delete static_cast<Source*>(data); };
  g_signal_connect_data(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                          auto* source = static_cast<Source*>(data);
                          source->app->forget_window(source->id);
                        }),
                        new Source{this, id}, delete_source, GConnectFlags(0));
  // Each page the view commits is numbered, so that what a page asked for
  // can be refused once it has gone; before the page's own recovery below,
  // so that an ended page is ended before anything else hears of it.
  g_signal_connect_data(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                          auto* source = static_cast<Source*>(data);
                          if (event == WEBKIT_LOAD_COMMITTED) source->app->page_began(source->id);
                        }),
                        new Source{this, id}, delete_source, GConnectFlags(0));
  g_signal_connect_data(view, "web-process-terminated",
                        G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                          auto* source = static_cast<Source*>(data);
                          source->app->page_ended(source->id);
                        }),
                        new Source{this, id}, delete_source, GConnectFlags(0));

  // Before the first frame, so that neither GTK's nor WebKit's own background
  // shows before the page paints in the look it last applied.
  const std::filesystem::path data_directory = platform::data_directory(context_->identity.identifier);
  paint_window_background(window, view, remembered_look(data_directory));

  windows_[id] = OpenWindow{settings.label, id, window, view};
  const std::string uri = std::string(kAssetOrigin) + settings.page;
  reload_page_when_it_ends(view, settings.label, uri, data_directory, [this, label = settings.label] {
    return window::stop_what_given_up_page_ran(*this, label) ? GivenUpMessage::interview : GivenUpMessage::page;
  });
  webkit_web_view_load_uri(view, uri.c_str());
  if (settings.visible) gtk_widget_show_all(window);
  if (settings.maximized) gtk_window_maximize(GTK_WINDOW(window));
  return view;
}

WebKitWebView* GtkApp::open_main_window() {
  WebKitWebView* view = open_window(context_->main_window);
  if (startup_hook_) std::exchange(startup_hook_, nullptr)();
  return view;
}

void GtkApp::forget_window(std::uint64_t id) {
  auto found = windows_.find(id);
  if (found == windows_.end()) return;
  const std::string label = found->second.label;
  windows_.erase(found);
  // Forgotten first, so that what the core does for the window's going finds
  // it gone.
  window::window_gone(*this, label);
  if (windows_.empty() && loop_running_) gtk_main_quit();
}

void GtkApp::page_began(std::uint64_t id) {
  auto found = windows_.find(id);
  if (found == windows_.end()) return;
  if (const std::shared_ptr<host::PageLoads> pages = states_.find<host::PageLoads>()) {
    found->second.page = pages->begin(found->second.label);
  }
}

void GtkApp::page_ended(std::uint64_t id) {
  auto found = windows_.find(id);
  if (found == windows_.end()) return;
  window::page_ended(*this, found->second.label);
}

void GtkApp::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, void* self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "quorel");
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

// A driver whose session ended (it ends when any page's web process ends)
// can start another one against the running application: it gets the
// existing `main` window, since there is only ever one.
WebKitWebView* GtkApp::on_automation_create_view(WebKitAutomationSession*, void* self) {
  auto* app = static_cast<GtkApp*>(self);
  if (const OpenWindow* main = app->find_window(app->context_->main_window.label)) return main->view;
  return app->open_main_window();
}

int GtkApp::run(const AppContext& context) {
  context_ = &context;
  if (!gtk_init_check(nullptr, nullptr)) {
    host::stop_fatally("failed to run the application", "cannot open a display (is DISPLAY set?)");
  }
  // Shortcuts reach the application whatever window has the focus.
  states_.manage<shortcuts::GlobalShortcutService>(std::make_shared<X11GlobalShortcuts>(
      [this](const shortcuts::Accelerator& accelerator, bool pressed) {
        shortcuts::handle_shortcut(*this, accelerator, pressed);
      }));
  GdkPixbuf* icon = icon_from_rgba(context.default_icon_rgba);
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);

  web_context_ = create_web_context(context.identity);
  register_asset_scheme(web_context_, *context.assets);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
  } else {
    open_main_window();
  }

  loop_running_ = true;
  {
    const QuitSignals signals([this](int status) { quit(status); });
    gtk_main();
  }
  loop_running_ = false;
  // Tasks may still be waiting for the loop (a held move key asks for the
  // window's position every few milliseconds); they get an error now, so that
  // they can end and the process can exit.
  main_thread_.close();

  while (!windows_.empty()) gtk_widget_destroy(windows_.begin()->second.window);
  return exit_status_;
}

}  // namespace shell
