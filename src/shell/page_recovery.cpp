#include "shell/page_recovery.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <iostream>

#include "shell/asset_scheme.h"
#include "window/page_restarts.h"

namespace shell {
namespace {

struct WatchedPage {
  std::string label;
  std::string page_uri;
  std::filesystem::path data_directory;
  window::PageRestarts restarts;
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

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* page = static_cast<WatchedPage*>(data);
  if (page->restarts.given_up()) return;  // the message's own page ended: nothing more to try
  const bool reload = page->restarts.reload_after_end(window::PageRestarts::Clock::now());
  std::cerr << "[quorel] the " << page->label << " window's page " << reason_text(reason)
            << (reload ? "; loading it again" : "; it ended too often to be loaded again") << std::endl;
  if (!reload) {
    const std::string html = page_given_up_html(remembered_look(page->data_directory));
    const std::string base = std::string(kAssetOrigin) + "/";
    webkit_web_view_load_html(view, html.c_str(), base.c_str());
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
                        new WatchedPage{label, page_uri, data_directory, {}},
                        [](gpointer data, GClosure*) { delete static_cast<WatchedPage*>(data); }, GConnectFlags(0));
}

std::string page_given_up_html(Look look) {
  // The page's colours of the look (--quorel-bg, --quorel-primary); the page's
  // language is the one it keeps in local storage, which this page shares.
  const std::string background = css_colour(page_background(look));
  const std::string text = look == Look::dark ? "#ffffff" : "#18181b";
  return R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Quorel</title><style>
html, body { margin: 0; height: 100%; background: )" +
         background + "; color: " + text + R"(; }
body { display: flex; align-items: center; justify-content: center; box-sizing: border-box; padding: 32px;
       font: 15px/1.6 "Noto Sans Arabic", Inter, system-ui, sans-serif; text-align: center; }
p { max-width: 420px; margin: 0; }
</style></head><body>
<p id="message">This page stopped working several times in a row and was not loaded again. Restart the application to continue.</p>
<script>
try {
  if (localStorage.getItem("quorel-language") === "ar") {
    document.documentElement.lang = "ar";
    document.documentElement.dir = "rtl";
    document.getElementById("message").textContent =
      "توقفت هذه الصفحة عن العمل عدة مرات متتالية ولم يُعد تحميلها. أعد تشغيل التطبيق للمتابعة.";
  }
} catch (error) {
  // Without storage the message stays in English.
}
</script>
</body></html>
)";
}

}  // namespace shell
