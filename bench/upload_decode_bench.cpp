// The largest resume a page may upload, 5,242,880 bytes sent as a JSON array
// of numbers, from the message text the shell receives to the bytes the
// operation is handed: the message read (ipc::parse_message) and the
// invocation dispatched, as the shell does. The message-read benchmark is the
// first of those steps alone. The decode benchmark hands the
// bytes to an operation that only keeps them, with the real row's parameters
// (the aim is under 150 ms); the whole-command benchmark runs the real
// upload_resume_file, which also checks the candidate and writes the file.
//
// peak_heap_MB is the most memory the process's C++ allocations held during
// one iteration beyond what they held before (the message text is made
// beforehand), counted by the replaced allocation functions below; max_rss_MB
// is the process's high-water mark, message text included.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/open_database.h"
#include "db/db_state.h"
#include "dispatch_or_exit.h"
#include "heap_counter.h"
#include "started_database.h"
#include "ipc/command.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "ipc/message.h"
#include "resume/resume_upload.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace {

// The bytes of a compressed document: any value 0 to 255, so the array holds
// numbers of one, two and three digits.
std::string upload_message(const std::string& candidate_id) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text = R"({"cmd":"upload_resume_file","args":{"candidateId":")" + candidate_id +
                     R"(","fileName":"resume.pdf","fileBytes":[)";
  text.reserve(text.size() + resume::kMaxResumeBytes * 4 + 8);
  for (std::size_t i = 0; i < resume::kMaxResumeBytes; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(byte(random));
  }
  return text + "]}}";
}

using bench::exit_with;

// The message read and dispatched as the shell does; ends the program when
// the command fails.
void deliver(ipc::Dispatcher& dispatcher, const std::string& text) {
  Result<ipc::Message> message = ipc::parse_message(text);
  if (!message) exit_with(message.error());
  ipc::Invocation invocation;
  invocation.command = std::move(message->command);
  invocation.body = std::move(message->body);
  invocation.reply = [](ipc::Reply reply) {
    if (!reply.ok) exit_with(reply.json);
  };
  dispatcher.dispatch(std::move(invocation));
}

void count_memory(benchmark::State& state, std::size_t peak_beyond_start, std::size_t message_bytes) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["message_MB"] = static_cast<double>(message_bytes) / 1e6;
  state.counters["peak_heap_MB"] = static_cast<double>(peak_beyond_start) / 1e6;
  state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}

// Runs one delivery per iteration, keeping the largest heap rise of any.
void measure(benchmark::State& state, ipc::Dispatcher& dispatcher, const std::string& text) {
  std::size_t peak_beyond_start = 0;
  for (auto _ : state) {
    const std::size_t start = bench::restart_heap_peak();
    deliver(dispatcher, text);
    peak_beyond_start = std::max(peak_beyond_start, bench::heap_peak_beyond(start));
  }
  count_memory(state, peak_beyond_start, text.size());
}

// The shell's first step alone: the message read, its arguments kept as text.
void BM_UploadMessageRead(benchmark::State& state) {
  const std::string text = upload_message("1");
  std::size_t peak_beyond_start = 0;
  for (auto _ : state) {
    const std::size_t start = bench::restart_heap_peak();
    Result<ipc::Message> message = ipc::parse_message(text);
    if (!message) exit_with(message.error());
    peak_beyond_start = std::max(peak_beyond_start, bench::heap_peak_beyond(start));
  }
  count_memory(state, peak_beyond_start, text.size());
}
BENCHMARK(BM_UploadMessageRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadDecode(benchmark::State& state) {
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  std::size_t received = 0;
  const auto keep = [&received](const std::string&, const std::string&, const std::vector<std::uint8_t>& bytes) {
    received = bytes.size();
  };
  std::vector<ipc::Command> table = {ipc::command("upload_resume_file", ipc::CommandKind::Sync, keep,
                                                  ipc::Arg<std::string>{"candidateId"},
                                                  ipc::Arg<std::string>{"fileName"},
                                                  ipc::Arg<std::vector<std::uint8_t>>{"fileBytes"})};
  ipc::Dispatcher dispatcher(std::move(table), app, tasks);
  const std::string text = upload_message("1");
  measure(state, dispatcher, text);
  if (received != resume::kMaxResumeBytes) exit_with("the operation got " + std::to_string(received) + " bytes");
}
BENCHMARK(BM_UploadDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadWholeCommand(benchmark::State& state) {
  const testing_support::TempDir dir;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  app.set_data_directory(dir.path());
  // The commands log each step on standard output, which would bury the table.
  std::cout.setstate(std::ios::failbit);
  Result<db::Connection> started = app::open_database(app);
  if (!started) exit_with(started.error());
  app.states().manage(std::make_shared<db::DbState>(std::move(*started)));
  ipc::Dispatcher dispatcher(ipc::command_table(), app, tasks);
  bench::dispatch_or_exit(dispatcher, "upsert_user_profile",
                          ipc::Json{{"input", {{"name", "Ada"}, {"email", "ada@example.com"}, {"role", "admin"}}}});
  bench::dispatch_or_exit(dispatcher, "create_role",
                          ipc::Json{{"input", {{"title", "QA Lead"}, {"seniority", "Senior"}, {"jd_text", "Tests."}}}});
  bench::dispatch_or_exit(dispatcher, "create_candidate",
                          ipc::Json{{"input",
                            {{"role_id", 1},
                             {"name", "Dana"},
                             {"email", ""},
                             {"resume_text", ""},
                             {"resume_file_path", ""}}}});
  const std::string text = upload_message("1");
  measure(state, dispatcher, text);
  std::cout.clear();
}
BENCHMARK(BM_UploadWholeCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
