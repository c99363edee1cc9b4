// WindowSettings: how a window the application opens looks and behaves, as
// start-up describes `main` and as the core asks the shell for others
// (Windows::create). A plain value.
#pragma once

#include <string>

namespace host {

struct WindowSettings {
  std::string label;
  std::string page;  // path in the asset table
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool centered = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focused = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool file_drop_enabled = true;
  bool zoom_hotkeys = false;
};

}  // namespace host
