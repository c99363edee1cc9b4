#include "speaker/transcript_relay.h"

#include <algorithm>
#include <memory>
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

void TranscriptRelay::deliver(host::AppHandle& app, const std::string& transcript) {
  const bool overlay_exists = app.windows().exists(host::kOverlay);  // waits for the main thread: not under mutex_
  std::lock_guard lock(mutex_);
  if (!listener_) {
    emit_to_frontend(app, overlay_exists, kResultEvent, transcript);
    return;
  }
  if (kept_.size() == kMostKept) kept_.pop_front();
  Kept& heard = kept_.emplace_back(Kept{transcript});
  if (listener_lives(app)) {
    emit_to_frontend(app, overlay_exists, kResultEvent, transcript);
    heard.sent = true;
  }
}

void TranscriptRelay::page_listens(host::AppHandle& app, host::PageLoads::Id page) {
  const bool overlay_exists = app.windows().exists(host::kOverlay);
  std::lock_guard lock(mutex_);
  listener_ = page;
  for (Kept& heard : kept_) {
    emit_to_frontend(app, overlay_exists, kResultEvent, heard.transcript);
    heard.sent = true;
  }
}

void TranscriptRelay::saved(const std::vector<std::string>& spoken_texts) {
  std::lock_guard lock(mutex_);
  std::erase_if(kept_, [&](const Kept& heard) {
    return heard.sent && std::find(spoken_texts.rbegin(), spoken_texts.rend(), heard.transcript) != spoken_texts.rend();
  });
}

std::vector<std::string> TranscriptRelay::take_unsaved() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> unsaved;
  for (Kept& heard : kept_) unsaved.push_back(std::move(heard.transcript));
  kept_.clear();
  listener_.reset();
  return unsaved;
}

void deliver_transcript(host::AppHandle& app, const std::string& transcript) {
  if (const std::shared_ptr<TranscriptRelay> relay = app.states().find<TranscriptRelay>()) {
    relay->deliver(app, transcript);
  } else {
    emit_to_frontend(app, kResultEvent, transcript);
  }
}

}  // namespace speaker
