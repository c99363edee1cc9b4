// What the benchmarks' children run: the real application or a bare web
// view, each with a probe script that watches the page from inside and
// reports through a script message channel.
//
// Each child writes the probe's one message as a line to the report pipe it was
// given and then quits. The messages are "first-paint", "round-trip" followed
// by the mean microseconds of each round, "error" and a text, or whatever a
// probe made by probe_after_first_paint reports.
#pragma once

#include <functional>
#include <string>

namespace shell {
class GtkApp;
}

namespace bench {

// A probe that calls a function once #root has received the page's rendered
// content and a frame has been painted after it. work is a JavaScript
// expression, evaluated at document start before the page's scripts, whose
// value is that function; it may be async and calls report(text), once for a
// child that reports on a pipe. A throw or a rejection is reported as "error"
// and its text.
std::string probe_after_first_paint(const std::string& work);

// Reports "first-paint" once #root has received the page's rendered content
// and a frame has been painted after it.
std::string first_paint_probe();

// The path a round trip takes: the application's bridge (invoke("get_app_version",
// {}), page -> core -> page), or the bare view's echo channel, which gets the
// text the bridge posts for that call through the same kind of handler (one
// that replies) and returns it unchanged: the least any bridge of this kind
// can cost.
enum class RoundTripPath { bridge, bare_echo };

// After the first paint, awaits one call along path, rounds times calls times
// (after a warm-up), and reports each round's mean time per call.
std::string round_trip_probe(RoundTripPath path, int rounds, int calls);

// The application started the way build/quorel starts, with the probe added to
// its windows. Returns the exit status.
int run_application_child(const char* program, int report_fd, const std::string& probe);

// Called on the main thread with each message of the probe and the label of
// the window it came from; the child runs until it calls shell.exit.
using ProbeMessages = std::function<void(shell::GtkApp& shell, const std::string& label, const std::string& message)>;

// Called once the application's shared state is registered, before its event
// loop starts: where a child stands fakes in for devices.
using ApplicationAdjustment = std::function<void(shell::GtkApp& shell)>;

// The same application, for a probe that reports more than once, adjusted
// first when adjust is given.
int run_application_child(const char* program, const std::string& probe, ProbeMessages on_message,
                          const ApplicationAdjustment& adjust = {});

// Writes message as one line to the report pipe fd.
void write_report(int fd, const std::string& message);

enum class BareView { plain, with_echo, trivial_page };

// The engine's floor: a plain GtkWindow of the main window's size with a
// WebKitWebView of the default web context and settings, no bridge and no
// application state. plain loads the same embedded page through a minimal
// handler of the same scheme; with_echo adds the echo channel that
// RoundTripPath::bare_echo calls; trivial_page shows one line of text (in a
// #root, for the probe) instead. Returns the exit status.
int run_bare_view_child(int report_fd, const std::string& probe, BareView kind);

// Called on the main thread with each message of the probe, or once with
// "error" and a text before any main loop runs when there is no display; the
// child runs until gtk_main_quit is called.
using BareViewMessages = std::function<void(const std::string& message)>;

// The bare window's engine settings: the engine's defaults (composited where
// the engine chooses to), or the ones the application gives its own windows
// (shell/web_settings.h).
enum class BareSettings { engine_default, like_application };

// The same window, for a probe that reports more than once or a child that
// reports something of its own.
int run_bare_view_child(const std::string& probe, BareView kind, BareViewMessages on_message,
                        BareSettings settings = BareSettings::engine_default);

}  // namespace bench
