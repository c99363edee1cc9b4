/*
 * Turns a page's message into a delayed reading through nested callbacks: a GLib timeout starts
 * the reader, whose result is stored under the moment's name before the page may go on. The
 * callbacks hold a raw pointer to the object, so it must outlive a pending timeout or reading.
 * Each path ends in one call of more or done.
 */
#include "moment_readings.h"

#include <glib.h>

#include <utility>

#include "startup_children.h"

namespace bench {

void after_on_main_loop(int ms, std::function<void()> work) {
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(ms),
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        // Removing the source also runs the destroy function below, which frees the heap copy of
        // work.
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

MomentReadings::MomentReadings(int report_fd, int settle_ms, std::string last_moment, std::string tag, Reader read)
    : report_fd_(report_fd),
      settle_ms_(settle_ms),
      last_moment_(std::move(last_moment)),
      tag_(std::move(tag)),
      read_(std::move(read)) {}

void MomentReadings::on_message(const std::string& message, const std::function<void()>& more,
                                const std::function<void()>& done) {
  if (!message.starts_with("moment ")) {
    write_report(report_fd_, message);
    done();
    return;
  }
  // Skips the seven characters of "moment ", so "moment idle" is kept as "idle".
  const std::string moment = message.substr(7);
  after_on_main_loop(settle_ms_, [this, moment, more, done] {
    read_([this, moment, more, done](Result<nlohmann::json> reading) {
      if (!reading) {
        write_report(report_fd_, "error " + reading.error());
        done();
        return;
      }
      readings_[moment] = std::move(*reading);
      if (moment != last_moment_) {
        more();
        return;
      }
      write_report(report_fd_, tag_ + " " + readings_.dump());
      done();
    });
  });
}

}  // namespace bench
