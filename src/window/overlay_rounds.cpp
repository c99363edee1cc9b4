#include "window/overlay_rounds.h"

#include <memory>
#include <utility>

namespace window {
namespace {

EndedRound ids_of(const sessions::InterviewContext& round) {
  return EndedRound{round.session_id, round.candidate_id, round.role_id};
}

}  // namespace

Result<bool> OverlayRounds::open(sessions::ActiveInterview& interview, const sessions::InterviewContext& ctx) {
  std::lock_guard lock(mutex_);
  auto active = interview.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  **active = ctx;
  ++opened_;
  if (going_) waiting_ = true;
  return !going_;
}

Result<std::optional<sessions::InterviewContext>> OverlayRounds::take(sessions::ActiveInterview& interview) {
  std::lock_guard lock(mutex_);
  auto active = interview.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  if ((*active)->has_value() && desktop_close_ && desktop_close_->round == opened_) desktop_close_.reset();
  return std::exchange(**active, std::nullopt);
}

bool OverlayRounds::close_requested(sessions::ActiveInterview& interview) {
  std::lock_guard lock(mutex_);
  if (std::exchange(going_, true)) return false;
  auto active = interview.context.lock();
  if (!active || !(*active)->has_value()) return false;
  desktop_close_ = DesktopClose{opened_, ids_of(***active)};
  return true;
}

OverlayRounds::DesktopCloseEnd OverlayRounds::end_desktop_close(sessions::ActiveInterview& interview) {
  std::lock_guard lock(mutex_);
  DesktopCloseEnd end;
  end.window_going = going_;
  const std::optional<DesktopClose> close = std::exchange(desktop_close_, std::nullopt);
  auto active = interview.context.lock();
  if (!close || !active) return end;  // a poisoned lock ends nothing
  end.ended = close->ids;
  if ((*active)->has_value() && close->round == opened_) (*active)->reset();
  return end;
}

void OverlayRounds::closing() {
  std::lock_guard lock(mutex_);
  going_ = true;
}

std::optional<sessions::InterviewContext> OverlayRounds::nothing_closed(sessions::ActiveInterview& interview) {
  std::lock_guard lock(mutex_);
  going_ = false;
  if (!std::exchange(waiting_, false)) return std::nullopt;
  auto active = interview.context.lock();
  if (!active) return std::nullopt;
  return **active;
}

Result<OverlayRounds::Gone> OverlayRounds::gone(sessions::ActiveInterview& interview) {
  std::lock_guard lock(mutex_);
  const bool was_going = std::exchange(going_, false);
  waiting_ = false;
  const std::optional<DesktopClose> close = std::exchange(desktop_close_, std::nullopt);
  auto active = interview.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  std::optional<sessions::InterviewContext>& round = **active;
  Gone gone;
  if (close) {
    gone.ended = close->ids;
    if (round && close->round == opened_) round.reset();
  } else if (!was_going && round) {
    gone.ended = ids_of(*round);
    round.reset();
  }
  // What is still active opened after the window was asked to go.
  if (was_going && round) gone.reopen = *round;
  return gone;
}

void OverlayRounds::ending_begins(sessions::ActiveInterview& interview, std::int64_t session_id) {
  std::lock_guard lock(mutex_);
  auto active = interview.context.lock();
  if (active && (*active)->has_value() && (**active)->session_id == session_id) ending_ = opened_;
}

bool OverlayRounds::active_round_ending() {
  std::lock_guard lock(mutex_);
  return ending_ == opened_;
}

OverlayRounds& overlay_rounds(host::StateRegistry& states) {
  if (const std::shared_ptr<OverlayRounds> found = states.find<OverlayRounds>()) return *found;
  (void)states.manage(std::make_shared<OverlayRounds>());
  return *states.find<OverlayRounds>();
}

}  // namespace window
