#include "shell/page_recovery.h"

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string_view>
#include <utility>

#include "shell/asset_scheme.h"
#include "window/message_reshows.h"
#include "window/page_restarts.h"

namespace shell {
namespace {

struct WatchedPage {
  WatchedPage(WebKitWebView* view, std::string label, std::string page_uri, std::filesystem::path data_directory,
              std::function<GivenUpMessage()> stop_what_it_ran)
      : view(view),
        label(std::move(label)),
        page_uri(std::move(page_uri)),
        data_directory(std::move(data_directory)),
        stop_what_it_ran(std::move(stop_what_it_ran)) {}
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
  std::function<GivenUpMessage()> stop_what_it_ran;
  GivenUpMessage message = GivenUpMessage::page;  // set when the page is given up
  window::PageRestarts restarts;
  window::MessageReshows message_reshows;
  guint message_timer = 0;  // while the message waits to be shown again
};

// A message's words in both of the page's languages; no button when empty.
struct MessageTexts {
  std::string_view english;
  std::string_view arabic;
  std::string_view english_button;
  std::string_view arabic_button;
};

constexpr MessageTexts kPageGivenUp{
    "This page stopped working several times in a row and was not loaded again. Everything you saved is kept. An "
    "interview's transcript is saved a few seconds after each new line, so the lines just before each stop may be "
    "missing; interview notes and text not yet saved may be lost. Restart the application to continue.",
    "توقفت هذه الصفحة عن العمل عدة مرات متتالية ولم يُعد تحميلها. كل ما حفظته لا يزال محفوظًا. "
    "يُحفظ النص المفرّغ للمقابلة بعد ثوانٍ من كل سطر جديد، لذا قد تنقص السطور التي سبقت كل توقف مباشرةً، "
    "وقد تضيع ملاحظات المقابلة وما لم يُحفظ بعد. أعد تشغيل التطبيق للمتابعة.",
    "",
    "",
};

constexpr MessageTexts kInterviewGivenUp{
    "This interview window stopped working several times in a row and was not loaded again. Recording and live "
    "transcription have stopped: nothing said from now on is heard or sent. The transcript saved so far is kept, "
    "though the lines just before each stop may be missing. Close this window, then continue the round from the "
    "main window.",
    "توقفت نافذة المقابلة هذه عن العمل عدة مرات متتالية ولم يُعد تحميلها. توقف التسجيل والتفريغ المباشر، "
    "فلن يُسمع أو يُرسل شيء مما يُقال من الآن. النص المفرّغ المحفوظ حتى الآن باقٍ، "
    "وقد تنقص السطور التي سبقت كل توقف مباشرةً. أغلق هذه النافذة، ثم تابع الجولة من النافذة الرئيسية.",
    "Close window",
    "إغلاق النافذة",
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
  const std::string html = page_given_up_html(remembered_look(page.data_directory), page.message);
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
    if (page->stop_what_it_ran) page->message = page->stop_what_it_ran();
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
                              const std::filesystem::path& data_directory,
                              std::function<GivenUpMessage()> stop_what_it_ran) {
  g_signal_connect_data(
      view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
      new WatchedPage(view, label, page_uri, data_directory, std::move(stop_what_it_ran)),
      [](gpointer data, GClosure*) { delete static_cast<WatchedPage*>(data); }, GConnectFlags(0));
}

std::string page_given_up_html(Look look, GivenUpMessage message) {
  const MessageTexts& texts = message == GivenUpMessage::interview ? kInterviewGivenUp : kPageGivenUp;
  const bool closes = !texts.english_button.empty();
  // The page's colours of the look: --quorel-bg, --quorel-primary, and for the
  // button --quorel-accent with the text the page's primary buttons draw on
  // it. The page's language is the one it keeps in local storage, which this
  // page shares.
  const bool dark = look == Look::dark;
  const std::string accent = dark ? "#facc15" : "#a16207";
  std::string html = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Quorel</title><style>
html { height: 100%; }
html, body { margin: 0; background: )";
  html += css_colour(page_background(look));
  html += "; color: ";
  html += dark ? "#ffffff" : "#18181b";
  html += R"(; }
body { min-height: 100%; display: flex; flex-direction: column; align-items: center; justify-content: center;
       gap: 24px; box-sizing: border-box; padding: 32px; font: 15px/1.6 "Noto Sans Arabic", Inter, system-ui,
       sans-serif; text-align: center; }
p { max-width: 420px; margin: 0; }
button { min-height: 40px; padding: 8px 16px; border: 1px solid )" +
          accent + "; border-radius: 8px; background: " + accent + "; color: " + (dark ? "#000000" : "#ffffff") +
          R"(; font: inherit; font-weight: 600; cursor: pointer; }
button:hover:not(:disabled) { opacity: 0.9; }
button:focus-visible { outline: 2px solid )" +
          accent + R"(; outline-offset: 2px; }
button:disabled { opacity: 0.6; cursor: default; }
</style></head><body>
<p id="message">)";
  html += texts.english;
  html += "</p>\n";
  if (closes) {
    html += R"(<button id="close" type="button">)";
    html += texts.english_button;
    html += "</button>\n";
  }
  html += R"(<script>
try {
  if (localStorage.getItem("quorel-language") === "ar") {
    document.documentElement.lang = "ar";
    document.documentElement.dir = "rtl";
    document.getElementById("message").textContent = ")";
  html += texts.arabic;
  html += "\";\n";
  if (closes) {
    html += R"(    document.getElementById("close").textContent = ")";
    html += texts.arabic_button;
    html += "\";\n";
  }
  html += R"(  }
} catch (error) {
  // Without storage the message stays in English.
}
)";
  // The button closes the overlay with the bridge's close command, naming the
  // interview it held, as the overlay's own page does when a round
  // ends: the main window then shows the round's role, where it goes on.
  if (closes) {
    html += R"({
  const button = document.getElementById("close");
  button.addEventListener("click", async () => {
    const bridge = window.__QUOREL_IPC__;
    if (!bridge) return;
    button.disabled = true;
    try {
      const round = await bridge.invoke("get_active_interview");
      await bridge.invoke("close_interview_overlay", {
        reportId: null,
        candidateId: round ? round.candidate_id : null,
        roleId: round ? round.role_id : null,
        sessionId: round ? round.session_id : null,
      });
    } catch (error) {
      button.disabled = false;
    }
  });
}
)";
  }
  html += "</script>\n</body></html>\n";
  return html;
}

}  // namespace shell
