/*
 * Tracks which MainThreadLocks each thread holds and aborts when a thread is about to wait for the
 * main thread while holding one. This happens only in builds that define
 * QUOREL_CHECK_MAIN_THREAD_WAITS; in others the locks just forward to their mutex.
 */
#include "runtime/main_thread_waits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace runtime {
namespace {

#ifdef QUOREL_CHECK_MAIN_THREAD_WAITS
// The MainThreadLocks this thread holds, in the order taken.
std::vector<const MainThreadLock*>& held_here() {
  thread_local std::vector<const MainThreadLock*> held;
  return held;
}
#endif

void note_taken([[maybe_unused]] const MainThreadLock* lock) {
#ifdef QUOREL_CHECK_MAIN_THREAD_WAITS
  held_here().push_back(lock);
#endif
}

void note_released([[maybe_unused]] const MainThreadLock* lock) {
#ifdef QUOREL_CHECK_MAIN_THREAD_WAITS
  std::vector<const MainThreadLock*>& held = held_here();
  // Searches from the back to drop the latest entry. A reverse iterator's base() lies one past its
  // element, hence the std::next before erase.
  if (auto last = std::find(held.rbegin(), held.rend(), lock); last != held.rend()) held.erase(std::next(last).base());
#endif
}

}  // namespace

void MainThreadLock::lock() {
  mutex_.lock();
  note_taken(this);
}

bool MainThreadLock::try_lock() {
  if (!mutex_.try_lock()) return false;
  note_taken(this);
  return true;
}

void MainThreadLock::unlock() {
  note_released(this);
  mutex_.unlock();
}

void before_waiting_for_main_thread([[maybe_unused]] const char* waiter) {
#ifdef QUOREL_CHECK_MAIN_THREAD_WAITS
  // Any held lock is enough to abort, even if the main thread does not want it right now, so the
  // risk shows without an actual deadlock.
  const std::vector<const MainThreadLock*>& held = held_here();
  if (held.empty()) return;
  std::fprintf(stderr,
               "[quorel] %s waits for the main thread while holding %s, which the main thread may take: "
               "both would wait for each other for good\n",
               waiter, held.back()->name());
  std::fflush(stderr);
  std::abort();
#endif
}

}  // namespace runtime
