#include "shell/page_recovery.h"

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <utility>

#include "shell/asset_scheme.h"
#include "window/message_reshows.h"
#include "window/page_restarts.h"

namespace shell {
namespace {

struct WatchedPage {
  WatchedPage(WebKitWebView* view, std::string label, std::string page_uri, std::filesystem::path data_directory)
      : view(view), label(std::move(label)), page_uri(std::move(page_uri)), data_directory(std::move(data_directory)) {}
  WatchedPage(const WatchedPage&) = delete;
  WatchedPage& operator=(const WatchedPage&) = delete;
  // Goes with the view's signal handler, so a message still waiting to be
  // shown is never shown in a view that is gone.
  ~WatchedPage() {
    if (message_timer != 0) g_source_remove(message_timer);
  }

  WebKitWebView* view;
  std::string label;
  std::string page_uri;
  std::filesystem::path data_directory;
  window::PageRestarts restarts;
  window::MessageReshows message_reshows;
  guint message_timer = 0;  // while the message waits to be shown again
};

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "ended by the application";
  }
  return "ended";
}

std::string css_colour(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

void show_given_up_message(const WatchedPage& page) {
  const std::string html = page_given_up_html(remembered_look(page.data_directory));
  const std::string base = std::string(kAssetOrigin) + "/";
  webkit_web_view_load_html(page.view, html.c_str(), base.c_str());
}

gboolean show_waiting_message(gpointer data) {
  auto* page = static_cast<WatchedPage*>(data);
  page->message_timer = 0;
  show_given_up_message(*page);
  return G_SOURCE_REMOVE;
}

// The message's own page ended. It needs nothing of the application's page,
// so showing it again cannot bring back what ended that one; an engine that
// cannot keep even the message running is given the pauses MessageReshows
// sets, so that it does not start page processes in a loop.
void show_message_again(WatchedPage& page, WebKitWebProcessTerminationReason reason) {
  const auto wait = page.message_reshows.wait_after_end(window::MessageReshows::Clock::now());
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
  std::cerr << "[quorel] the " << page.label << " window's page " << reason_text(reason)
            << "; showing its message again";
  if (seconds > 0) std::cerr << " in " << seconds << " s";
  std::cerr << std::endl;
  if (page.message_timer != 0) g_source_remove(page.message_timer);
  page.message_timer = 0;
  if (seconds == 0) {
    show_given_up_message(page);
  } else {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    page.message_timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(milliseconds), show_waiting_message,
                                            &page, nullptr);
  }
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* page = static_cast<WatchedPage*>(data);
  if (page->restarts.given_up()) {
    show_message_again(*page, reason);
    return;
  }
  const bool reload = page->restarts.reload_after_end(window::PageRestarts::Clock::now());
  std::cerr << "[quorel] the " << page->label << " window's page " << reason_text(reason)
            << (reload ? "; loading it again" : "; it ended too often to be loaded again") << std::endl;
  if (!reload) {
    show_given_up_message(*page);
    return;
  }
  const char* shown = webkit_web_view_get_uri(view);
  if (shown != nullptr && g_str_has_prefix(shown, kAssetOrigin)) {
    webkit_web_view_reload(view);
  } else {
    webkit_web_view_load_uri(view, page->page_uri.c_str());
  }
}

}  // namespace

void reload_page_when_it_ends(WebKitWebView* view, const std::string& label, const std::string& page_uri,
                              const std::filesystem::path& data_directory) {
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                        new WatchedPage(view, label, page_uri, data_directory),
                        [](gpointer data, GClosure*) { delete static_cast<WatchedPage*>(data); }, GConnectFlags(0));
}

std::string page_given_up_html(Look look) {
  // The page's colours of the look (--quorel-bg, --quorel-primary); the page's
  // language is the one it keeps in local storage, which this page shares.
  const std::string background = css_colour(page_background(look));
  const std::string text = look == Look::dark ? "#ffffff" : "#18181b";
  return R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Quorel</title><style>
html { height: 100%; }
html, body { margin: 0; background: )" +
         background + "; color: " + text + R"(; }
body { min-height: 100%; display: flex; align-items: center; justify-content: center; box-sizing: border-box;
       padding: 32px; font: 15px/1.6 "Noto Sans Arabic", Inter, system-ui, sans-serif; text-align: center; }
p { max-width: 420px; margin: 0; }
</style></head><body>
<p id="message">This page stopped working several times in a row and was not loaded again. Everything you saved is kept. An interview's transcript is saved a few seconds after each new line, so the lines just before each stop may be missing; interview notes and text not yet saved may be lost. Restart the application to continue.</p>
<script>
try {
  if (localStorage.getItem("quorel-language") === "ar") {
    document.documentElement.lang = "ar";
    document.documentElement.dir = "rtl";
    document.getElementById("message").textContent =
      "توقفت هذه الصفحة عن العمل عدة مرات متتالية ولم يُعد تحميلها. كل ما حفظته لا يزال محفوظًا. " +
      "يُحفظ النص المفرّغ للمقابلة بعد ثوانٍ من كل سطر جديد، لذا قد تنقص السطور التي سبقت كل توقف مباشرةً، " +
      "وقد تضيع ملاحظات المقابلة وما لم يُحفظ بعد. أعد تشغيل التطبيق للمتابعة.";
  }
} catch (error) {
  // Without storage the message stays in English.
}
</script>
</body></html>
)";
}

}  // namespace shell
