/*
 * Generates a data file, runs benchmark children on it and turns the line each one reports into
 * JSON. A PageBenchFile keeps one folder and one shape: write() fills the folder and run() starts
 * a child with an environment built from it, so write() comes first. run_reporting_child checks
 * the report, and run_in_turns interleaves the processes of several files.
 */
#include "page_bench_file.h"

#include <cstdio>
#include <utility>

#include "application_file.h"
#include "child_process.h"
#include "db/sqlite.h"
#include "number_argument.h"

namespace bench {
namespace fs = std::filesystem;

PageBenchFile::PageBenchFile(std::string label, std::int64_t first_role_candidates, const fs::path& folder)
    : label_(std::move(label)), folder_(folder) {
  // With 1,000 candidates in role 1, the file holds 1,000 + 49 * 10 = 1,490.
  shape_ = {.roles = kPageBenchRoles,
            .candidates = first_role_candidates + (kPageBenchRoles - 1) * kPageBenchOtherRolesCandidates,
            .first_role_candidates = first_role_candidates,
            .question_banks = QuestionBanks::kEveryBank,
            .spread_activity = true};
}

Result<void> PageBenchFile::write() const {
  Result<db::Connection> written = create_application_file(folder_, generated_rows_sql(shape_));
  if (!written) return error(label_ + ": " + written.error());
  return {};
}

Result<nlohmann::json> run_reporting_child(const std::string& label, const ChildCommand& command,
                                           std::string_view tag) {
  Result<ChildReport> report = run_child(command);
  if (!report) return error(label + ": " + report.error());
  const std::string prefix = std::string(tag) + " ";
  // The prefix includes the space, so a longer tag that merely begins with this one is refused. An
  // error text sent by the page fails here too and is quoted in the message.
  if (!report->line.starts_with(prefix)) return error(label + ": the page reported \"" + report->line + "\"");
  // With exceptions turned off, malformed JSON yields a discarded value, which the is_object()
  // check refuses together with arrays and plain numbers.
  nlohmann::json figures = nlohmann::json::parse(report->line.substr(prefix.size()), nullptr, false);
  if (!figures.is_object()) return error(label + ": the page's report is not a JSON object: " + report->line);
  return figures;
}

Result<nlohmann::json> PageBenchFile::run(const fs::path& program, const std::vector<std::string>& arguments,
                                          std::string_view tag, std::chrono::seconds timeout) const {
  ChildCommand command;
  command.program = program;
  command.arguments = arguments;
  command.environment = application_environment(folder_);
  command.log = folder_ / "child.log";
  command.timeout = timeout;
  return run_reporting_child(label_, command, tag);
}

std::optional<PageBenchArguments> parse_page_bench_arguments(int argc, char** argv, const PageBenchArguments& defaults) {
  PageBenchArguments parsed = defaults;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--child") {
      parsed.child = true;
    } else if (!read_number(argument, "--report-fd=", parsed.report_fd) &&
               !read_number(argument, "--runs=", parsed.runs) &&
               !read_number(argument, "--navigations=", parsed.navigations) &&
               !read_number(argument, "--warm-up=", parsed.warm_up)) {
      return std::nullopt;
    }
  }
  return parsed;
}

std::vector<std::string> page_bench_child_arguments(const PageBenchArguments& arguments) {
  // The number of runs is not passed on, since it counts processes and the parent alone starts
  // those.
  return {"--child", "--report-fd={fd}", "--navigations=" + std::to_string(arguments.navigations),
          "--warm-up=" + std::to_string(arguments.warm_up)};
}

Result<void> run_in_turns(int runs, const std::vector<std::function<Result<void>()>>& processes) {
  std::fprintf(stderr, "processes: ");
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < processes.size(); ++i) {
      // With two processes, round 0 runs 0 then 1, and round 1 runs 1 then 0. An empty list never
      // reaches the modulo by zero, because the inner loop has no pass.
      if (Result<void> ran = processes[(run + i) % processes.size()](); !ran) {
        std::fprintf(stderr, "\n");
        return ran;
      }
      std::fprintf(stderr, ".");
    }
  }
  std::fprintf(stderr, "\n");
  return {};
}

Result<fs::path> become_parent() {
  adopt_orphans();
  std::error_code failure;
  // This link names the running binary whatever argv[0] or the working directory says.
  fs::path self = fs::read_symlink("/proc/self/exe", failure);
  if (failure) return error("cannot tell where this program is: " + failure.message());
  return self;
}

bool append_numbers(const nlohmann::json& list, std::vector<double>& into) {
  if (!list.is_array()) return false;
  for (const nlohmann::json& one : list) {
    // Numbers ahead of a bad element have already been appended, so after false the contents of
    // into are partial. An empty array counts as success.
    if (!one.is_number()) return false;
    into.push_back(one.get<double>());
  }
  return true;
}

}  // namespace bench
