// Assembling the application context the shell is built from (see
// shell/app_context.h): the settings of `main`, and the checks of the embedded
// page and icon.
#pragma once

#include <cstdint>
#include <span>

#include "assets/asset_table.h"
#include "common/result.h"
#include "host/window_settings.h"
#include "shell/app_context.h"

namespace app {

host::WindowSettings main_window_settings();

// Checks the embedded pieces and assembles the context.
Result<shell::AppContext> build_context(const assets::AssetTable& page, std::span<const std::uint8_t> icon_rgba);

}  // namespace app
