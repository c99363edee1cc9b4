/*
 * Checks that PulseConnection::connect gives up by its own time limit when the server accepts but
 * never replies. The attempt runs on a separate thread that hands its result over through a
 * promise, while the test waits with a longer bound of its own.
 */
#include "platform/pulse_connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "support/eventually.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

// A unix socket that takes connections and never says a word: a sound server
// that hangs.
class SilentServer {
 public:
  explicit SilentServer(const std::string& path) : socket_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and at most one byte less than its size is copied, so the path stays
    // terminated. A longer path would be cut, so the temporary folder's path must be short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Stops at the first call that fails, so errno still describes that call when the test prints
    // it. No accept is needed: the kernel completes connections into the queue of 8.
    bound_ = socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(socket_, 8) == 0;
  }
  ~SilentServer() {
    if (socket_ >= 0) ::close(socket_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  bool listening() const { return bound_; }

 private:
  int socket_;
  bool bound_ = false;
};

TEST(PulseConnectionTest, AServerThatNeverAnswersFailsOnceTheLimitPasses) {
  testing_support::TempDir directory;
  const std::string path = (directory.path() / "native").string();
  SilentServer server(path);
  ASSERT_TRUE(server.listening()) << std::strerror(errno);
  testing_support::ScopedEnvironment environment;
  environment.set("PULSE_SERVER", "unix:" + path);
  // Keeps the client away from sound settings in the real home folder.
  environment.set("HOME", directory.path().string());

  using Connection = Result<std::shared_ptr<platform::PulseConnection>>;
  // Shared with the thread, which may outlive this test if connect hangs and would otherwise set a
  // destroyed promise.
  auto outcome = std::make_shared<std::promise<Connection>>();
  std::future<Connection> answered = outcome->get_future();
  // Read before the thread starts, so the measured time cannot come out shorter than the wait in
  // connect.
  const auto started = std::chrono::steady_clock::now();
  // Detached, so that a wait without end fails this case instead of hanging the suite.
  std::thread([outcome] {
    outcome->set_value(platform::PulseConnection::connect("quorel-test", std::chrono::milliseconds(200)));
  }).detach();
  // Has to come before get(), which would block without limit.
  ASSERT_EQ(answered.wait_for(testing_support::kPatience), std::future_status::ready) << "connect never gave up";
  const auto waited = std::chrono::steady_clock::now() - started;
  const Connection connection = answered.get();

  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), "the sound server did not answer within 200 ms");
  EXPECT_GE(waited, std::chrono::milliseconds(200)) << "the limit, not another failure, ended the wait";
}

}  // namespace
