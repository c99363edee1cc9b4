// The engine settings of the application's windows. Kept apart from the
// windows themselves so that a benchmark's bare window can be given the same
// ones and measure the engine under the application's conditions.
#pragma once

typedef struct _WebKitSettings WebKitSettings;

namespace shell {

// A new settings object (the caller owns the reference): no developer tools,
// no windows opened by scripts, and painting without the engine's compositing.
WebKitSettings* new_window_settings();

}  // namespace shell
