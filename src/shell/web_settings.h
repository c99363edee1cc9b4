// The engine settings of the application's windows and of the web processes
// that draw them. Kept apart from the windows themselves so that a
// benchmark's bare window can be given the same ones and measure the engine
// under the application's conditions.
#pragma once

typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitMemoryPressureSettings WebKitMemoryPressureSettings;

namespace shell {

// A new settings object (the caller owns the reference): no developer tools,
// no windows opened by scripts, and painting without the engine's compositing.
WebKitSettings* new_window_settings();

// When a web process gives memory back (the caller frees the settings with
// webkit_memory_pressure_settings_free). For the "memory-pressure-settings"
// property of a web context, which can only be set as the context is made.
WebKitMemoryPressureSettings* new_memory_pressure_settings();

}  // namespace shell
