// Puts the C library of the whole process under German conventions (a comma
// as the decimal mark) for one test, as the toolkit does at start-up when a
// user runs with LC_ALL=de_DE.UTF-8, and puts the earlier locale back when it
// goes. The locale is compiled once per process with localedef into a
// temporary folder that LOCPATH points at, so the machine needs only the
// locale's source (Debian's `locales` package), not a generated locale.
//
// When it cannot be made the test is skipped; with QUOREL_REQUIRE_LOCALES=1
// (the project's test command sets it) it fails instead.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace testing_support {

class CommaDecimalLocale {
 public:
  CommaDecimalLocale() = default;
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  // Call from SetUp: a skip or failure there keeps the test's body from running.
  void enter() {
    const std::optional<std::string> folder = compiled_folder();
    if (!folder) return unavailable("localedef could not compile de_DE.UTF-8 (is the `locales` package installed?)");
    environment_.set("LOCPATH", *folder);
    earlier_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return unavailable("setlocale refused the compiled de_DE.UTF-8");
    entered_ = true;
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }

  ~CommaDecimalLocale() {
    if (entered_) std::setlocale(LC_ALL, earlier_.c_str());
  }

 private:
  static void unavailable(const std::string& why) {
    if (environment("QUOREL_REQUIRE_LOCALES") == "1") {
      FAIL() << why << "; a comma-decimal locale is required here (QUOREL_REQUIRE_LOCALES=1)";
    }
    GTEST_SKIP() << why;
  }

  // The folder holding de_DE.UTF-8, compiled on first use; nullopt when localedef failed.
  static std::optional<std::string> compiled_folder() {
    static const TempDir folder;
    static const bool compiled = [] {
      const std::string target = (folder.path() / "de_DE.UTF-8").string();
      const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
      // localedef exits 1 after mere warnings; what counts is a usable locale.
      [[maybe_unused]] const int status = std::system(command.c_str());
      return std::filesystem::exists(folder.path() / "de_DE.UTF-8" / "LC_NUMERIC");
    }();
    if (!compiled) return std::nullopt;
    return folder.path().string();
  }

  ScopedEnvironment environment_;
  std::string earlier_;
  bool entered_ = false;
};

}  // namespace testing_support
