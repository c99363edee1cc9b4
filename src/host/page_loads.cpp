/*
 * Gives each page load a new number and remembers the latest one per window, so that a caller can
 * ask whether the page it came from is still shown.
 */
#include "host/page_loads.h"

namespace host {

PageLoads::Id PageLoads::begin(std::string_view window) {
  std::lock_guard lock(mutex_);
  const Id page = ++last_;
  // Overwriting ends the window's previous page without a call to end(): if page 8 replaces 7
  // here, live(7) turns false.
  shown_.insert_or_assign(std::string(window), page);
  return page;
}

void PageLoads::end(std::string_view window) {
  std::lock_guard lock(mutex_);
  if (auto shown = shown_.find(window); shown != shown_.end()) shown_.erase(shown);
}

bool PageLoads::live(Id page) const {
  if (page == kNoPage) return true;
  std::lock_guard lock(mutex_);
  for (const auto& [window, shown] : shown_) {
    if (shown == page) return true;
  }
  return false;
}

bool PageLoads::shows(std::string_view window, Id page) const {
  if (page == kNoPage) return true;
  std::lock_guard lock(mutex_);
  const auto shown = shown_.find(window);
  return shown != shown_.end() && shown->second == page;
}

// Passes without a lookup when there is no registry, as shows() does for kNoPage.
Result<void> CallingPage::still_shown_in(std::string_view window) const {
  if (loads_ == nullptr || loads_->shows(window, page_)) return {};
  return error(kPageGone);
}

}  // namespace host
