/*
 * Assembles the context for the shell from the embedded page and icon, and refuses when the icon
 * has the wrong size or the asset table lacks the start page.
 */
#include "app/app_context.h"

namespace app {

host::WindowSettings main_window_settings() {
  host::WindowSettings settings;
  settings.label = "main";
  settings.page = "/index.html";
  settings.title = "Quorel";
  settings.width = 1280;
  settings.height = 800;
  settings.min_width = 900;
  settings.min_height = 600;
  return settings;
}

Result<shell::AppContext> build_context(const assets::AssetTable& page, std::span<const std::uint8_t> icon_rgba) {
  // Four bytes per pixel, so a 32 x 32 icon needs exactly 4096.
  constexpr std::size_t kIconBytes = shell::kDefaultIconSize * shell::kDefaultIconSize * 4;
  if (icon_rgba.size() != kIconBytes) {
    return error("the default icon has " + std::to_string(icon_rgba.size()) + " bytes, not " +
                 std::to_string(kIconBytes));
  }
  shell::AppContext context;
  context.main_window = main_window_settings();
  if (page.find(context.main_window.page) == nullptr) {
    return error("the embedded page has no " + context.main_window.page);
  }
  context.default_icon_rgba = icon_rgba;
  // Only the address is stored, so page must outlive the context.
  context.assets = &page;
  return context;
}

}  // namespace app
