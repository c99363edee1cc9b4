/*
 * Runs a page in a child process, inside either the real application or a plain GTK window, and
 * hands a callback what an injected script posts from that page. The script is assembled here from
 * text templates, wrapped so that its work starts after the first paint, and passed to one of the
 * run functions. Those come in two forms: one writes the message to a pipe and quits, the other
 * leaves both to its caller. Script and native side must agree on the channel names, and the
 * callbacks run while the run function blocks, so what they refer to must live that long.
 */
#include "startup_children.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>

#include "app/app_context.h"
#include "app/run.h"
#include "assets/asset_table.h"
#include "shell/asset_scheme.h"
#include "shell/gtk_app.h"
#include "shell/web_settings.h"

namespace bench {
namespace {

constexpr const char* kProbeChannel = "startup_probe";
constexpr const char* kEchoChannel = "echo";

// __WORK__ is replaced by a function that runs once the first frame with
// #root's content has been painted. A MutationObserver alone fires before
// layout; the second animation frame only starts once the first one's paint
// has been handed over, so that is the moment the content is on screen.
constexpr const char* kProbeScript = R"JS((() => {
  "use strict";
  const channel = window.webkit.messageHandlers.__CHANNEL__;
  const report = (text) => channel.postMessage(String(text));
  const work = __WORK__;

  function afterPaint() {
    requestAnimationFrame(() => requestAnimationFrame(() => {
      Promise.resolve().then(work).catch((failure) => report("error " + failure));
    }));
  }

  function watchRoot() {
    const root = document.getElementById("root");
    if (!root) {
      report("error the page has no #root");
      return;
    }
    if (root.firstChild) {
      afterPaint();
      return;
    }
    const observer = new MutationObserver(() => {
      if (!root.firstChild) return;
      observer.disconnect();
      afterPaint();
    });
    observer.observe(root, { childList: true });
  }

  // Runs at document start, before #root is parsed; the page's module script
  // runs before DOMContentLoaded but renders asynchronously, and a render
  // that already happened is caught by the firstChild check.
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", watchRoot, { once: true });
  } else {
    watchRoot();
  }
})();
)JS";

// The text is pasted into kProbeScript in place of __WORK__, which is why it can use report, a
// name local to that script.
constexpr const char* kReportFirstPaint = R"JS(() => report("first-paint"))JS";

// __CALL__ is replaced by an expression that makes the function one round
// trip awaits. A round's mean is taken over calls awaited one after the other.
constexpr const char* kRoundTrips = R"JS(async () => {
  const call = __CALL__;
  if ((await call()) === undefined) throw "the call got no answer";
  for (let i = 0; i < __WARM_UP__; ++i) await call();
  const means = [];
  for (let round = 0; round < __ROUNDS__; ++round) {
    const started = performance.now();
    for (let i = 0; i < __CALLS__; ++i) await call();
    means.push(((performance.now() - started) * 1000) / __CALLS__);
  }
  report("round-trip " + means.map((mean) => mean.toFixed(3)).join(" "));
})JS";

// The page's own bridge.ts adds only an await around the same call.
constexpr const char* kBridgeCall = R"JS((() => {
  const ipc = window.__QUOREL_IPC__;
  if (!ipc) throw "the bridge is missing";
  return () => ipc.invoke("get_app_version", {});
})())JS";

// The text the bridge posts for the same command, through a channel of the
// same kind, with nothing done to the reply.
constexpr const char* kEchoCall = R"JS((() => {
  const channel = window.webkit.messageHandlers.__ECHO__;
  if (!channel) throw "the echo channel is missing";
  const message = JSON.stringify({ cmd: "get_app_version", args: {} });
  return () => channel.postMessage(message);
})())JS";

// The search resumes after the inserted value, not at its start, so a value that contains its own
// placeholder is not expanded again and the loop ends. A placeholder that does not occur leaves
// the text as it is.
void replace_all(std::string& text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), value);
    at += value.size();
  }
}

// The floor's scheme handler: the embedded page and nothing else, as any
// embedder serving it would need at least.
void serve_embedded_page(WebKitURISchemeRequest* request, gpointer) {
  const assets::AssetTable& table = assets::embedded_assets();
  const char* path = webkit_uri_scheme_request_get_path(request);
  const assets::Asset* asset = table.find(path == nullptr ? "" : path);
  // A missing asset and contents that cannot be read end in the same not-found error below;
  // contents is not called when find gave null.
  Result<std::span<const std::uint8_t>> bytes =
      asset == nullptr ? Result<std::span<const std::uint8_t>>(error("no asset")) : table.contents(*asset);
  if (!bytes) {
    GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, bytes.error().c_str());
    webkit_uri_scheme_request_finish_error(request, failure);
    g_error_free(failure);
    return;
  }
  // The null destroy function means the stream neither copies nor frees the bytes. WebKit may read
  // them after this handler has returned, so they must stay valid beyond it.
  GInputStream* stream =
      g_memory_input_stream_new_from_data(bytes->data(), static_cast<gssize>(bytes->size()), nullptr);
  const std::string mime_type(asset->mime_type);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes->size()), mime_type.c_str());
  g_object_unref(stream);
}

// #root already has a child when parsing ends, so the probe's firstChild check succeeds at once
// and no MutationObserver is needed.
constexpr const char* kTrivialPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quorel</title></head><body><div id="root"><p>Quorel</p></div></body></html>
)HTML";

// data is the address of the BareViewMessages that run_bare_view_child connected. The text belongs
// to this function, and the temporary string made from it lets the callback finish before it is
// freed.
void on_bare_view_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  (*static_cast<const BareViewMessages*>(data))(text == nullptr ? "" : text);
  g_free(text);
}

// What the bridge's handler must do at least: read the posted text and answer
// with a new string, before returning from the signal.
gboolean on_echo_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  char* text = jsc_value_to_string(value);
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), text == nullptr ? "" : text);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  g_free(text);
  // TRUE tells WebKit that the message has been handled and its reply taken care of.
  return TRUE;
}

}  // namespace

void write_report(int fd, const std::string& message) {
  const std::string line = message + "\n";
  std::size_t written = 0;
  // A pipe may accept part of the line, so writing continues from the first unsent byte. An
  // interrupted call is retried; another failure, or a count of zero, drops the rest without
  // telling the caller.
  while (written < line.size()) {
    const ssize_t count = write(fd, line.data() + written, line.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    written += static_cast<std::size_t>(count);
  }
}

std::string probe_after_first_paint(const std::string& work) {
  std::string script = kProbeScript;
  // The channel goes in before the work, so text in the caller's work that happens to read
  // __CHANNEL__ is left alone.
  replace_all(script, "__CHANNEL__", kProbeChannel);
  replace_all(script, "__WORK__", work);
  return script;
}

std::string first_paint_probe() { return probe_after_first_paint(kReportFirstPaint); }

std::string round_trip_probe(RoundTripPath path, int rounds, int calls) {
  std::string work = kRoundTrips;
  // This must come before __ECHO__ is replaced, because that placeholder arrives inside kEchoCall.
  // The later __CALLS__ is not touched here, since its S keeps it from matching __CALL__.
  replace_all(work, "__CALL__", path == RoundTripPath::bridge ? kBridgeCall : kEchoCall);
  replace_all(work, "__ECHO__", kEchoChannel);
  // Integer division: 250 calls give 25 warm-up calls, and fewer than 10 give none beyond the
  // single checked call. calls must be above zero because the script divides by it: 250 calls in
  // 50 ms are reported as 200.000 microseconds.
  replace_all(work, "__WARM_UP__", std::to_string(calls / 10));
  replace_all(work, "__ROUNDS__", std::to_string(rounds));
  replace_all(work, "__CALLS__", std::to_string(calls));
  return probe_after_first_paint(work);
}

int run_application_child(const char* program, int report_fd, const std::string& probe) {
  return run_application_child(program, probe,
                               [report_fd](shell::GtkApp& shell, const std::string&, const std::string& message) {
                                 write_report(report_fd, message);
                                 shell.exit(0);
                               });
}

int run_application_child(const char* program, const std::string& probe, ProbeMessages on_message,
                          const ApplicationAdjustment& adjust) {
  char* arguments[] = {const_cast<char*>(program), nullptr};
  // The lambdas hold references to this function's parameters, which works because app::run
  // returns only after the application has ended.
  return app::run(1, arguments, [&probe, &on_message, &adjust](shell::GtkApp& shell) {
    if (adjust) adjust(shell);
    shell.set_page_probe(shell::PageProbe{
        probe, kProbeChannel,
        [&shell, &on_message](const std::string& label, const std::string& message) {
          on_message(shell, label, message);
        }});
  });
}

int run_bare_view_child(int report_fd, const std::string& probe, BareView kind) {
  return run_bare_view_child(probe, kind, [report_fd](const std::string& message) {
    write_report(report_fd, message);
    // With no display the message arrives before gtk_main has started. There is no loop to quit
    // then, and GTK would complain about the call.
    if (gtk_main_level() > 0) gtk_main_quit();
  });
}

int run_bare_view_child(const std::string& probe, BareView kind, BareViewMessages on_message,
                        BareSettings settings) {
  // Unlike gtk_init, this returns false instead of ending the process, so the caller still gets a
  // message to pass on.
  if (!gtk_init_check(nullptr, nullptr)) {
    on_message("error cannot open a display");
    return 1;
  }
  WebKitWebContext* context = webkit_web_context_get_default();
  if (kind != BareView::trivial_page) {
    webkit_web_context_register_uri_scheme(context, shell::kAssetScheme, serve_embedded_page, nullptr, nullptr);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(probe.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // The detail after the colons limits the handler to this channel. It is connected before the
  // channel is registered, so no early message is missed.
  const std::string signal = std::string("script-message-received::") + kProbeChannel;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_bare_view_message), &on_message);
  webkit_user_content_manager_register_script_message_handler(content, kProbeChannel);
  if (kind == BareView::with_echo) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kEchoChannel, nullptr);
    const std::string echo_signal = std::string("script-message-with-reply-received::") + kEchoChannel;
    g_signal_connect(content, echo_signal.c_str(), G_CALLBACK(on_echo_message), nullptr);
  }

  // Both properties can be set only at construction, hence g_object_new. The view keeps its own
  // reference to the content manager, so the local one can be dropped.
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  if (settings == BareSettings::like_application) {
    WebKitSettings* like_windows = shell::new_window_settings();
    webkit_web_view_set_settings(WEBKIT_WEB_VIEW(view), like_windows);
    g_object_unref(like_windows);
  }
  // The same page at the same address, in a window of the same size as the application's.
  const host::WindowSettings like = app::main_window_settings();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), like.width, like.height);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (kind == BareView::trivial_page) {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kTrivialPage, nullptr);
  } else {
    const std::string uri = std::string(shell::kAssetOrigin) + like.page;
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  }
  gtk_widget_show_all(window);

  // Blocks until gtk_main_quit is called, normally from on_message, whose address the signal
  // handler holds all this time.
  gtk_main();
  gtk_widget_destroy(window);
  return 0;
}

}  // namespace bench
