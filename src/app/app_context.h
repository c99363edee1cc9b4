// The application context: the constant data the shell is built from.
//
// It holds the application's identity, the settings of the one window the
// shell opens by itself (`main`), the default window icon and the embedded page.
// It is built once before the shell starts and only read afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "assets/asset_table.h"
#include "common/result.h"

namespace app {

struct Identity {
  std::string product_name = "Quorel";
  std::string version = "0.1.0";
  std::string description = "Quorel - A minimal audio capture overlay application";
  std::string package_name = "quorel";
  std::string identifier = "com.quorel.copilot";
  std::string author = "The Quorel team";
};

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

// 32 x 32 pixels, 8-bit RGBA, row by row.
inline constexpr int kDefaultIconSize = 32;

struct AppContext {
  Identity identity;
  WindowSettings main_window;
  std::span<const std::uint8_t> default_icon_rgba;
  const assets::AssetTable* assets = nullptr;
};

WindowSettings main_window_settings();

// Checks the embedded pieces and assembles the context.
Result<AppContext> build_context(const assets::AssetTable& page, std::span<const std::uint8_t> icon_rgba);

}  // namespace app
