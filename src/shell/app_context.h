// The application context: the constant data the shell is built from.
//
// It holds the application's identity, the settings of the one window the
// shell opens by itself (`main`), the default window icon and the embedded page.
// Start-up builds it once before the shell starts; it is only read afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "assets/asset_table.h"
#include "host/window_settings.h"

namespace shell {

struct Identity {
  std::string product_name = "Quorel";
  std::string version = "0.1.0";
  std::string description = "Quorel - A minimal audio capture overlay application";
  std::string package_name = "quorel";
  std::string identifier = "com.quorel.copilot";
  std::string author = "The Quorel team";
};

// 32 x 32 pixels, 8-bit RGBA, row by row.
inline constexpr int kDefaultIconSize = 32;

struct AppContext {
  Identity identity;
  host::WindowSettings main_window;
  std::span<const std::uint8_t> default_icon_rgba;
  const assets::AssetTable* assets = nullptr;
};

}  // namespace shell
