#include "shell/web_settings.h"

#include <webkit2/webkit2.h>

namespace shell {

WebKitSettings* new_window_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The windows stay open all day. Composited, a page keeps buffers for every
  // layer its views ever had, and without a GPU they live in the web process's
  // own memory: two to three times what a plain window takes. Painted by the
  // CPU into one buffer per window, a view that is left gives its memory back,
  // at some tens of milliseconds more for a full repaint of a large view
  // (bench/run-memory, bench/run-main-paint).
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

WebKitMemoryPressureSettings* new_memory_pressure_settings() {
  // The engine gives memory back (its caches, the allocator's free pages and,
  // past the strict threshold, the garbage of the page's scripts and their
  // compiled code) only when a web process's own memory (anonymous, written
  // pages) passes a threshold, which it checks at every poll. Its defaults
  // are a third and a half of the machine's memory, every 30 s, so a view
  // that was left keeps its memory all day. Measured on the memory bench's
  // file: the dashboard at rest holds some 25 MB of it and the overlay some
  // 28 MB, both above the conservative threshold, so each gives back at every
  // poll, at some 12 ms of a core a time; a walk through every view leaves
  // some 45 MB, past the strict threshold, and is back near 27 MB within a
  // poll (bench/run-memory). No threshold kills a process.
  constexpr unsigned kMemoryLimitMb = 100;
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, kMemoryLimitMb);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, 0.2);
  webkit_memory_pressure_settings_set_strict_threshold(settings, 0.4);
  webkit_memory_pressure_settings_set_poll_interval(settings, 2.0);
  return settings;
}

}  // namespace shell
