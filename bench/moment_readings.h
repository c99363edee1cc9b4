// What a benchmark's child reads of itself at the moments its page reports:
// a page posts "moment NAME", the child reads a settling time later (a
// reading may take a while of its own, as a share of processor time over a
// window does), lets the page go on to its next moment, and after the last
// one reports every reading at once on its report pipe, as its tag and a JSON
// object of the moments. Runs on the main loop of a GTK child.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace bench {

// Runs work on the main loop once ms have passed.
void after_on_main_loop(int ms, std::function<void()> work);

class MomentReadings {
 public:
  using Done = std::function<void(Result<nlohmann::json>)>;
  // Takes one reading and hands it to done, now or later on the main loop.
  using Reader = std::function<void(const Done& done)>;

  MomentReadings(int report_fd, int settle_ms, std::string last_moment, std::string tag, Reader read);

  // more() lets the page go on to its next moment; done() ends the child.
  // A message that is no moment (an error) is reported as it is and ends it.
  void on_message(const std::string& message, const std::function<void()>& more, const std::function<void()>& done);

 private:
  int report_fd_;
  int settle_ms_;
  std::string last_moment_;
  std::string tag_;
  Reader read_;
  nlohmann::json readings_ = nlohmann::json::object();
};

}  // namespace bench
