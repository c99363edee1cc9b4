/*
 * Runs the startup microphone check against a scripted permission service and captures what it
 * prints. The script fixes the answers in advance and counts the requests, so the tests can tell
 * whether the user would have been asked. The last test queries the platform's real service
 * instead.
 */
#include "app/microphone_permission_task.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class ScriptedPermission final : public platform::MicrophonePermission {
 public:
  ScriptedPermission(bool granted, Result<void> request) : granted_(granted), request_(std::move(request)) {}
  bool is_granted() override { return granted_; }
  Result<void> request() override {
    ++requests;
    // Returning a copy leaves the scripted outcome in place for a further call.
    return request_;
  }
  int requests = 0;

 private:
  bool granted_;
  Result<void> request_;
};

struct Lines {
  std::string out;
  std::string err;
};

// Separate streams show which lines go to standard output and which to standard error.
Lines run_task(ScriptedPermission& permission) {
  std::ostringstream out, err;
  app::check_microphone_permission(permission, out, err);
  return {out.str(), err.str()};
}

TEST(MicrophonePermissionTaskTest, GrantedPrintsOneLineAndAsksNothing) {
  ScriptedPermission permission(true, {});
  const Lines lines = run_task(permission);
  EXPECT_EQ(lines.out, "AUDIO: Microphone permission already granted\n");
  EXPECT_EQ(lines.err, "");
  EXPECT_EQ(permission.requests, 0);
}

TEST(MicrophonePermissionTaskTest, MissingPermissionIsRequestedOnce) {
  // An empty result stands for a request that succeeded.
  ScriptedPermission permission(false, {});
  const Lines lines = run_task(permission);
  EXPECT_EQ(lines.out, "AUDIO: Requesting microphone permission\u2026\nAUDIO: Microphone permission request sent\n");
  EXPECT_EQ(permission.requests, 1);
}

TEST(MicrophonePermissionTaskTest, AFailedRequestIsReportedOnStandardError) {
  ScriptedPermission permission(false, error("service unavailable"));
  const Lines lines = run_task(permission);
  // The announcement is printed before the request is made, so it appears even on failure, but the
  // line saying the request was sent does not.
  EXPECT_EQ(lines.out, "AUDIO: Requesting microphone permission\u2026\n");
  EXPECT_EQ(lines.err, "AUDIO: Microphone permission request failed: service unavailable\n");
}

TEST(MicrophonePermissionTaskTest, TheLinuxServiceReportsAccessGranted) {
  EXPECT_TRUE(platform::system_microphone_permission()->is_granted());
}

}  // namespace
