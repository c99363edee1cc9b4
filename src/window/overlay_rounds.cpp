/*
 * Decides, under one lock, which round a close ends and whether a newly opened round may use the
 * current window. Opening a round raises a counter, and a close from the desktop stores its value,
 * so comparing the two later tells whether that round is still the active one. The going flag
 * holds from a close being asked for until the window has gone or proves not to exist. Beside
 * this, a record per session id moves through the stages of its report and end, which settles who
 * may still finish the round.
 */
#include "window/overlay_rounds.h"

#include <memory>
#include <utility>

#include "host/windows.h"

namespace window {
namespace {

EndedRound ids_of(const sessions::InterviewContext& round) {
  return EndedRound{round.session_id, round.candidate_id, round.role_id};
}

}  // namespace

// An existing record comes back as it is; the ids passed only fill a new one. A caller that knows
// just the session id thus cannot wipe the candidate and role ids stored at opening.
OverlayRounds::Round& OverlayRounds::record(const EndedRound& ids) {
  return rounds_.try_emplace(ids.session_id, Round{.ids = ids}).first->second;
}

void OverlayRounds::ended(const EndedRound& ids) { record(ids).stage = Stage::ended; }

Result<bool> OverlayRounds::open(sessions::ActiveInterview& interview, const sessions::InterviewContext& ctx) {
  std::lock_guard lock(mutex_);
  auto active = interview.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  **active = ctx;
  ++opened_;
  // A round opened again (the main window's Continue) is live again, however
  // its last end went.
  rounds_.insert_or_assign(ctx.session_id, Round{.ids = ids_of(ctx)});
  // One flag serves several opens while the window is going: each replaces the active interview,
  // and only the last is left to show.
  if (going_) waiting_ = true;
  return !going_;
}

Result<OverlayRounds::Close> OverlayRounds::close(sessions::ActiveInterview& interview,
                                                  std::optional<std::int64_t> session_id) {
  std::lock_guard lock(mutex_);
  auto active = interview.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  std::optional<sessions::InterviewContext>& round = **active;
  // Say session 12 is active and a close names 11: the first such call marks 11 ended and returns
  // other_round, a second returns ended_before. Neither sets the going flag, so the window stays
  // with 12.
  if (session_id && (!round || round->session_id != *session_id)) {
    const auto found = rounds_.find(*session_id);
    if (found != rounds_.end() && found->second.stage == Stage::ended) return Close::ended_before;
    ended(EndedRound{*session_id, std::nullopt, std::nullopt});  // a record it has keeps its ids
    return Close::other_round;
  }
  if (round) {
    // Only a desktop close of this very round is dropped. One asked for the third round while the
    // fourth is active stays, so that end_desktop_close() or gone() still ends the third.
    if (desktop_close_ && desktop_close_->round == opened_) desktop_close_.reset();
    ended(ids_of(*round));
    round.reset();
  }
  // Going from now on, so that a round opening before the window is asked to
  // close waits for it instead of showing in it.
  going_ = true;
  return Close::active;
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
  ended(close->ids);
  // If the fourth round opened while the third one's page was saving, 3 differs from the counter's
  // 4: the third is reported as ended and the active interview keeps the fourth.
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
  // The old value separates two cases below: a round still active ends with a window that went
  // unasked, but is reopened when the window had been asked to go.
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
  if (gone.ended) ended(*gone.ended);
  // What is still active opened after the window was asked to go.
  if (was_going && round) gone.reopen = *round;
  return gone;
}

void OverlayRounds::report_begins(sessions::ActiveInterview& interview, std::int64_t session_id,
                                  host::PageLoads::Id page) {
  std::lock_guard lock(mutex_);
  EndedRound ids{session_id, std::nullopt, std::nullopt};
  if (auto active = interview.context.lock(); active && (*active)->has_value() && (**active)->session_id == session_id) {
    ids = ids_of(***active);
  }
  Round& round = record(ids);
  // An end that is claimed or complete must not fall back to reporting, or the round could be
  // ended twice.
  if (round.stage == Stage::ended || round.stage == Stage::finishing) return;
  // Stop pressed again after a failed end asks for the report anew.
  round = Round{.ids = round.ids, .stage = Stage::reporting, .page = page};
}

void OverlayRounds::report_done(std::int64_t session_id, std::optional<std::int64_t> report_id,
                                std::optional<std::string> report_error) {
  std::lock_guard lock(mutex_);
  const auto found = rounds_.find(session_id);
  // A result that arrives after the round has ended is dropped, so it cannot bring the round back
  // to reported.
  if (found == rounds_.end() || found->second.stage != Stage::reporting) return;
  found->second.stage = Stage::reported;
  found->second.report_id = report_id;
  found->second.report_error = std::move(report_error);
}

void OverlayRounds::summary_begins(std::int64_t session_id) {
  std::lock_guard lock(mutex_);
  if (const auto found = rounds_.find(session_id); found != rounds_.end()) found->second.summary = Summary::writing;
}

void OverlayRounds::summary_done(std::int64_t session_id) {
  std::lock_guard lock(mutex_);
  if (const auto found = rounds_.find(session_id); found != rounds_.end() && found->second.summary == Summary::writing) {
    found->second.summary = Summary::written;
  }
}

std::vector<OverlayRounds::GonePageEnd> OverlayRounds::claim_ends_of_gone_pages(const host::PageLoads& pages) {
  std::lock_guard lock(mutex_);
  std::vector<GonePageEnd> claimed;
  for (auto& [session_id, round] : rounds_) {
    if (round.stage != Stage::reported || pages.shows(host::kOverlay, round.page)) continue;
    if (round.summary == Summary::writing) continue;
    // Leaving the reported stage under the lock lets one caller alone claim this end; the next
    // call skips it.
    round.stage = Stage::finishing;
    claimed.push_back(GonePageEnd{round.ids, round.report_id, round.report_error,
                                  round.report_id.has_value() && round.summary == Summary::not_asked});
  }
  return claimed;
}

bool OverlayRounds::active_round_ending(sessions::ActiveInterview& interview) {
  std::lock_guard lock(mutex_);
  auto active = interview.context.lock();
  if (!active || !(*active)->has_value()) return false;
  const auto found = rounds_.find((**active)->session_id);
  if (found == rounds_.end()) return false;
  const Stage stage = found->second.stage;
  return stage == Stage::reporting || stage == Stage::reported || stage == Stage::finishing;
}

OverlayRounds& overlay_rounds(host::StateRegistry& states) {
  if (const std::shared_ptr<OverlayRounds> found = states.find<OverlayRounds>()) return *found;
  (void)states.manage(std::make_shared<OverlayRounds>());
  // Looked up again so that the reference is to the object the registry holds; it is valid only as
  // long as the registry keeps it.
  return *states.find<OverlayRounds>();
}

}  // namespace window
