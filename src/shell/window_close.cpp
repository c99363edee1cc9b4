#include "shell/window_close.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "host/app_handle.h"
#include "shell/bridge_script.h"
#include "window/overlay_window_ends.h"

namespace shell {
namespace {

// A window's save before it closes, while it runs. Shared with the save,
// which may outlive the window.
struct Saving {
  // While its page saves, the window stays: a second request changes nothing.
  bool under_way = false;
  // What waits for the save to end.
  std::vector<std::function<void()>> then;
};

struct CloseWatch {
  host::AppHandle* app;
  WebKitWebView* view;
  std::string label;
  std::shared_ptr<Saving> saving = std::make_shared<Saving>();
};

// Where a window keeps its CloseWatch, which lives as long as the window.
constexpr const char* kCloseWatchKey = "quorel-close-watch";

// One request to a page to save before its window closes. Its answer and the
// bound race; the first ends the round, once. The engine always answers the
// request (cancelled at the bound, failed when the page goes, and failed
// when the page's collector frees a save that nothing can settle any more,
// which may come before the bound), and that answer frees it.
struct PageSave {
  PageSave(host::AppHandle* app, std::string label, std::shared_ptr<Saving> saving)
      : app(app), label(std::move(label)), saving(std::move(saving)) {}
  PageSave(const PageSave&) = delete;
  PageSave& operator=(const PageSave&) = delete;
  ~PageSave() { g_object_unref(cancellable); }

  void end_round() {
    if (ended) return;
    ended = true;
    saving->under_way = false;  // the close that ending the round asks for must pass
    window::end_round_after_save(*app);
    for (const std::function<void()>& waiting : std::exchange(saving->then, {})) waiting();
  }

  host::AppHandle* app;
  std::string label;
  std::shared_ptr<Saving> saving;
  GCancellable* cancellable = g_cancellable_new();
  guint bound = 0;
  bool ended = false;
};

gboolean on_save_bound(gpointer data) {
  auto* save = static_cast<PageSave*>(data);
  save->bound = 0;
  std::cerr << "[quorel] closing the " << save->label << " window: its page did not answer the request to save within "
            << kPageSaveBound.count() << " ms" << std::endl;
  save->end_round();
  g_cancellable_cancel(save->cancellable);
  return G_SOURCE_REMOVE;
}

void on_page_saved(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PageSave> save(static_cast<PageSave*>(data));
  GError* failure = nullptr;
  JSCValue* answer = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &failure);
  if (answer != nullptr) g_object_unref(answer);
  if (failure != nullptr) {
    // Cancelled at the bound, which said so itself. Otherwise the page can
    // no longer answer, so the window goes now.
    if (!save->ended) {
      std::cerr << "[quorel] closing the " << save->label << " window: the request to save failed in its page: "
                << failure->message << std::endl;
    }
    g_error_free(failure);
  }
  if (save->bound != 0) g_source_remove(std::exchange(save->bound, 0));
  save->end_round();
}

// A request to close the window: whether it stays while its page saves (or
// already saves), or may go now.
bool stays_to_save(CloseWatch& watch) {
  if (watch.saving->under_way) return true;
  if (window::window_close_requested(*watch.app, watch.label) == window::CloseRequest::close) return false;
  watch.saving->under_way = true;
  auto* save = new PageSave(watch.app, watch.label, watch.saving);
  save->bound = g_timeout_add(static_cast<guint>(kPageSaveBound.count()), on_save_bound, save);
  const std::string script = save_request_script();
  webkit_web_view_call_async_javascript_function(watch.view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                 save->cancellable, on_page_saved, save);
  return true;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  return stays_to_save(*static_cast<CloseWatch*>(data)) ? TRUE : FALSE;
}

}  // namespace

void follow_close_requests(host::AppHandle& app, GtkWidget* window, WebKitWebView* view, const std::string& label) {
  auto* watch = new CloseWatch{&app, view, label};
  g_object_set_data_full(G_OBJECT(window), kCloseWatchKey, watch,
                         [](gpointer data) { delete static_cast<CloseWatch*>(data); });
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), watch);
}

void request_close(GtkWidget* window, std::function<void()> may_go) {
  auto* watch = static_cast<CloseWatch*>(g_object_get_data(G_OBJECT(window), kCloseWatchKey));
  if (watch != nullptr && stays_to_save(*watch)) {
    watch->saving->then.push_back(std::move(may_go));
  } else {
    may_go();
  }
}

}  // namespace shell
