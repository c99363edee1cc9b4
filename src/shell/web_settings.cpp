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

}  // namespace shell
