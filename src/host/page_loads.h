// PageLoads: which page each window shows, so that work a page asked for can
// be refused once that page is gone.
//
// The shell numbers every page a window loads (begin) and says when one ends
// without a successor yet (end: its web process ended, its window went). The
// core ends a window's page itself when it takes the window from that page
// (the overlay's close, its give-up), before it stops what the page ran, so a
// check made after that stop finds the page ended. A page that ended never
// comes back: the window's next page gets a new number. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "runtime/main_thread_waits.h"

namespace host {

class PageLoads {
 public:
  using Id = std::uint64_t;
  // What calls from no page carry (the process itself, tests): always live.
  static constexpr Id kNoPage = 0;

  // Window `window` shows a new page, and the one it showed, if any, has ended.
  Id begin(std::string_view window);
  // The page window `window` shows now has ended; a later begin() numbers the next.
  void end(std::string_view window);
  bool live(Id page) const;
  // Whether `page` is the live page of window `window`; kNoPage is everywhere.
  bool shows(std::string_view window, Id page) const;

 private:
  mutable runtime::MainThreadLock mutex_{"the page numbers' lock"};
  std::map<std::string, Id, std::less<>> shown_;  // by window: its live page
  Id last_ = kNoPage;
};

// What a start refuses with when the page that asked for it is gone, or is not
// a page of the window that may ask for it.
inline constexpr const char* kPageGone = "Not started: the page that asked for it is gone";

// The page a command came from, as the command sees it.
class CallingPage {
 public:
  CallingPage() = default;  // no page: always live
  CallingPage(std::shared_ptr<const PageLoads> loads, PageLoads::Id page) : loads_(std::move(loads)), page_(page) {}

  // Nothing while the page is the one window `window` shows; kPageGone once
  // it has ended, and for a page of any other window.
  Result<void> still_shown_in(std::string_view window) const;
  PageLoads::Id id() const { return page_; }

 private:
  std::shared_ptr<const PageLoads> loads_;
  PageLoads::Id page_ = PageLoads::kNoPage;
};

}  // namespace host
