#include "speaker/transcript_relay.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "host/windows.h"
#include "speaker/frontend_events.h"

namespace speaker {
namespace {

constexpr const char* kResultEvent = "transcription-result";

}  // namespace

bool TranscriptRelay::listener_lives(host::AppHandle& app) const {
  const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>();
  return pages == nullptr || pages->shows(host::kOverlay, *listener_);
}

std::vector<HeardTranscript> TranscriptRelay::take_kept() {
  std::vector<HeardTranscript> kept;
  for (Kept& heard : kept_) kept.push_back(std::move(heard.heard));
  kept_.clear();
  return kept;
}

void TranscriptRelay::deliver(host::AppHandle& app, const std::string& transcript) {
  // Both wait for other threads' locks, the first for the main thread: not under mutex_.
  const bool overlay_exists = app.windows().exists(host::kOverlay);
  const std::optional<std::int64_t> round = active_round_ ? active_round_(app) : std::nullopt;
  std::lock_guard lock(mutex_);
  if (!listener_ || !round) {
    emit_to_frontend(app, overlay_exists, kResultEvent, transcript);
    return;
  }
  if (kept_.size() == kMostKept) kept_.pop_front();
  Kept& heard = kept_.emplace_back(Kept{HeardTranscript{transcript, *round}});
  if (listener_lives(app)) {
    emit_to_frontend(app, overlay_exists, kResultEvent, transcript);
    heard.sent = true;
  }
}

std::vector<HeardTranscript> TranscriptRelay::page_listens(host::PageLoads::Id page) {
  std::lock_guard lock(mutex_);
  listener_ = page;
  return take_kept();
}

void TranscriptRelay::stored(std::int64_t round, const std::vector<std::string>& before,
                             const std::vector<std::string>& after) {
  std::map<std::string_view, std::ptrdiff_t> added;
  for (const std::string& text : after) ++added[text];
  for (const std::string& text : before) --added[text];
  std::lock_guard lock(mutex_);
  const auto sent_in_round = [&](const Kept& kept) { return kept.sent && kept.heard.round == round; };
  // Which of them the store holds: as many of each text as it added, oldest first.
  std::vector<bool> held(kept_.size(), false);
  std::optional<std::size_t> last_held;
  for (std::size_t at = 0; at < kept_.size(); ++at) {
    if (!sent_in_round(kept_[at])) continue;
    auto found = added.find(kept_[at].heard.text);
    if (found == added.end() || found->second <= 0) continue;
    --found->second;
    held[at] = true;
    last_held = at;
  }
  // The page shows what it is sent in the order sent, so a store that holds
  // one of them was made after the page had each sent before it: one of those
  // that the store does not hold, the page left out (as the repeat of a line
  // just heard) and will never store.
  std::size_t at = 0;
  std::erase_if(kept_, [&](const Kept& kept) {
    const std::size_t index = at++;
    return held[index] || (last_held && index < *last_held && sent_in_round(kept));
  });
}

void TranscriptRelay::forget(std::int64_t round) {
  std::lock_guard lock(mutex_);
  std::erase_if(kept_, [&](const Kept& kept) { return kept.heard.round == round; });
}

std::vector<HeardTranscript> TranscriptRelay::take_unsaved() {
  std::lock_guard lock(mutex_);
  listener_.reset();
  return take_kept();
}

void deliver_transcript(host::AppHandle& app, const std::string& transcript) {
  if (const std::shared_ptr<TranscriptRelay> relay = app.states().find<TranscriptRelay>()) {
    relay->deliver(app, transcript);
  } else {
    emit_to_frontend(app, kResultEvent, transcript);
  }
}

}  // namespace speaker
