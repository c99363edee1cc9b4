// Showing the overlay's window for a round: what every open of the overlay
// ends with, whether the main window asked for it just now or it waited for
// the window before it to go (see overlay_rounds.h).
#pragma once

#include "common/result.h"
#include "host/app_handle.h"
#include "sessions/interview_context.h"

namespace window {

// Shows the overlay's window, creating and placing it when it does not exist,
// and sends "interview-context" with round. Fails with "Failed to create
// overlay window: {}" when the window cannot be made.
Result<void> show_overlay(host::AppHandle& app, const sessions::InterviewContext& round);

}  // namespace window
