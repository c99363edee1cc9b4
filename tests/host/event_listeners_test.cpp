/*
 * Exercises host::EventListeners: handlers are added under an event name, called with the payload
 * by notify, and dropped by the id that add returned. The cases cover matching by exact name,
 * changes made from inside a running handler, and use from several threads at once.
 */
#include "host/event_listeners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(EventListenersTest, HandlersHearTheirOwnEventUntilRemoved) {
  host::EventListeners listeners;
  std::vector<std::string> heard;
  const host::ListenerId first = listeners.add("stop", [&](const std::string& payload) { heard.push_back("1:" + payload); });
  listeners.add("stop", [&](const std::string& payload) { heard.push_back("2:" + payload); });
  listeners.add("other", [&](const std::string& payload) { heard.push_back("other:" + payload); });

  listeners.notify("stop", "null");
  listeners.remove(first);
  listeners.remove(first);  // twice changes nothing
  listeners.notify("stop", "7");
  listeners.notify("Stop", "8");
  EXPECT_EQ(heard, (std::vector<std::string>{"1:null", "2:null", "2:7"}));
}

TEST(EventListenersTest, AHandlerMayRemoveItselfAndEmitWhileBeingCalled) {
  host::EventListeners listeners;
  int calls = 0;
  host::ListenerId id = 0;
  // The handler takes id by reference because add returns it only after the lambda exists. It
  // removes itself before notifying again, so the nested notify finds no handler and calls stays
  // at 1.
  id = listeners.add("once", [&](const std::string&) {
    ++calls;
    listeners.remove(id);
    listeners.notify("once", "null");
  });
  listeners.notify("once", "null");
  EXPECT_EQ(calls, 1);
}

TEST(EventListenersTest, RegistrationsAndEmitsMayComeFromManyThreads) {
  host::EventListeners listeners;
  auto heard = std::make_shared<std::atomic<int>>(0);
  const host::ListenerId lasting = listeners.add("tick", [heard](const std::string&) { heard->fetch_add(1); });
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&listeners, heard] {
      for (int i = 0; i < 500; ++i) {
        const host::ListenerId id = listeners.add("tick", [heard](const std::string&) {});
        listeners.notify("tick", "null");
        listeners.remove(id);
      }
    });
  }
  // Destroying the jthreads joins them, so all 4 * 500 = 2000 notify calls have returned before
  // the count is read.
  threads.clear();
  EXPECT_EQ(heard->load(), 2000) << "every emit reaches the lasting listener once";
  listeners.remove(lasting);
}

}  // namespace
