// What the benchmarks of the real application's page share: a generated file
// of 50 roles (three rounds and twenty rubric scores per candidate) whose
// role 1 holds a chosen number of candidates and every other role 10, written
// where the application's start-up opens it; child processes of the
// benchmark run on it, each reporting one tagged JSON object; and the
// arguments the benchmarks take (and, through percentile.h, the percentiles
// they print).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "common/result.h"
#include "generated_file.h"
#include "percentile.h"

namespace bench {

inline constexpr std::int64_t kPageBenchRoles = 50;
inline constexpr std::int64_t kPageBenchOtherRolesCandidates = 10;  // in every role but the first
inline constexpr std::int64_t kPageBenchMeasuredRole = 1;

// Runs one child process of a benchmark; the JSON object its page reported
// after tag and a space. Failures are named by label.
Result<nlohmann::json> run_reporting_child(const std::string& label, const ChildCommand& command,
                                           std::string_view tag);

class PageBenchFile {
 public:
  PageBenchFile(std::string label, std::int64_t first_role_candidates, const std::filesystem::path& folder);

  const std::string& label() const { return label_; }
  std::int64_t candidates_in_file() const { return shape_.candidates; }
  std::int64_t candidates_in_role() const { return shape_.first_role_candidates; }

  // Writes the file where the application's start-up will open it.
  Result<void> write() const;

  // One child process of program on the file, given arguments (after which
  // "{fd}" becomes the report pipe); the JSON object its page reported after
  // tag and a space.
  Result<nlohmann::json> run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             std::string_view tag, std::chrono::seconds timeout) const;

 private:
  std::string label_;
  std::filesystem::path folder_;
  FileShape shape_;
};

// The arguments of a page benchmark: the parent's, or a child's (--child and
// the report pipe).
struct PageBenchArguments {
  bool child = false;
  int report_fd = -1;
  int runs = 3;
  int navigations = 20;
  int warm_up = 3;
};

std::optional<PageBenchArguments> parse_page_bench_arguments(int argc, char** argv, const PageBenchArguments& defaults);

// The child's own arguments, as the parent passes them on.
std::vector<std::string> page_bench_child_arguments(const PageBenchArguments& arguments);

// Makes this process the reaper of its children's orphans; this program's
// path, to start them from.
Result<std::filesystem::path> become_parent();

// Runs every process once a round for runs rounds, the first of a round
// turning by one each time so that any drift of the machine stays out of the
// comparison; a dot on stderr for each. Stops at the first failure.
Result<void> run_in_turns(int runs, const std::vector<std::function<Result<void>()>>& processes);

// Writes every file, then runs processes of this program on them in turns.
// A Measured has file(), its PageBenchFile, and run(program, arguments),
// which starts one process and keeps what it measured.

template <typename Measured>
Result<void> measure_files(const PageBenchArguments& arguments, std::initializer_list<Measured*> files) {
  const Result<std::filesystem::path> self = become_parent();
  if (!self) return error(self.error());
  for (const Measured* measured : files) {
    if (Result<void> written = measured->file().write(); !written) return written;
  }
  std::vector<std::function<Result<void>()>> processes;
  for (Measured* measured : files) processes.push_back([&, measured] { return measured->run(*self, arguments); });
  return run_in_turns(arguments.runs, processes);
}

// Appends every number of a JSON array to into; false when it is not one.
bool append_numbers(const nlohmann::json& list, std::vector<double>& into);

}  // namespace bench
