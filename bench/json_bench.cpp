// The strict record reader and writer against nlohmann-json's own parse and
// dump of the same text, measured side by side in each iteration. The
// ratio counter is ours / nlohmann's: how much strictness costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace {

// Stands for a record dominated by one long string, where the cost lies in scanning and escaping
// text.
struct TranscriptRecord {
  std::int64_t session_id = 0;
  std::string transcript;
  std::vector<std::string> speakers;
  std::optional<std::string> summary;
  double score = 0;
};

// Stands for the opposite case: many short fields, where keys, numbers and small allocations weigh
// more than text.
struct SmallRecord {
  std::int64_t id = 0;
  std::string name;
  std::string role;
  float score = 0;
  std::vector<std::string> tags;
  bool active = false;
};

}  // namespace

// The unnamed namespace is closed above because a specialization of json::Record cannot be
// declared inside it. This one must also come before the first use of json with the type.
template <>
struct json::Record<TranscriptRecord> {
  static constexpr std::string_view name = "TranscriptRecord";
  // Pairs each JSON key with the member it fills; a member left out of this tuple would not take
  // part in the measurement.
  static constexpr auto fields = std::make_tuple(
      json::required("session_id", &TranscriptRecord::session_id),
      json::required("transcript", &TranscriptRecord::transcript),
      json::defaulted("speakers", &TranscriptRecord::speakers), json::optional("summary", &TranscriptRecord::summary),
      json::defaulted("score", &TranscriptRecord::score));
};

template <>
struct json::Record<SmallRecord> {
  static constexpr std::string_view name = "SmallRecord";
  static constexpr auto fields =
      std::make_tuple(json::required("id", &SmallRecord::id), json::required("name", &SmallRecord::name),
                      json::required("role", &SmallRecord::role), json::defaulted("score", &SmallRecord::score),
                      json::defaulted("tags", &SmallRecord::tags), json::defaulted("active", &SmallRecord::active));
};

namespace {

std::string transcript_text() {
  TranscriptRecord record;
  record.session_id = 4211;
  // Quotes and the newline need escapes in JSON, and the Arabic letters take several bytes each in
  // UTF-8, so the text exercises more than plain ASCII copying.
  const std::string line =
      "Interviewer: Tell me about a time you led a migration. \"We moved 40 services\" — "
      "Candidate: في مشروعنا الأخير نقلنا الخدمات إلى منصة جديدة.\n";
  while (record.transcript.size() < 150 * 1024) record.transcript += line;
  record.speakers = {"Interviewer", "Candidate"};
  record.summary = "Strong ownership; vague on rollback plans.";
  record.score = 3.75;
  return json::to_text(record);
}

std::string small_records_text() {
  std::vector<SmallRecord> records;
  // The fields vary with i: record 57 is a recruiter, since 57 % 3 is 0, with score 0.7, and is
  // inactive. Scores run from 0.0 to 4.9.
  for (int i = 0; i < 1000; ++i) {
    records.push_back(SmallRecord{i, "Candidate " + std::to_string(i), i % 3 ? "interviewer" : "recruiter",
                                  static_cast<float>(i % 50) / 10.0f, {"backend", "python"}, i % 2 == 0});
  }
  return json::to_text(records);
}

using Clock = std::chrono::steady_clock;

// Runs ours and theirs once per iteration and reports both means and the ratio.
template <class Ours, class Theirs>
void compare(benchmark::State& state, Ours ours, Theirs theirs) {
  Clock::duration ours_total{};
  Clock::duration theirs_total{};
  // Both sides run in every iteration, so a change in the machine's load tends to touch both
  // alike. The benchmark's own time column therefore covers the two together; the separate figures
  // are in the counters.
  for (auto _ : state) {
    auto start = Clock::now();
    ours();
    // This one reading ends our time and starts theirs, so no work falls between the two.
    auto middle = Clock::now();
    theirs();
    auto end = Clock::now();
    ours_total += middle - start;
    theirs_total += end - middle;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double ours_us = std::chrono::duration<double, std::micro>(ours_total).count() / iterations;
  const double theirs_us = std::chrono::duration<double, std::micro>(theirs_total).count() / iterations;
  state.counters["ours_us"] = ours_us;
  state.counters["nlohmann_us"] = theirs_us;
  // 300 us against 200 us gives 1.5; below 1 ours is the faster.
  state.counters["ratio"] = ours_us / theirs_us;
}

template <class T>
void read_against_parse(benchmark::State& state, const std::string& text) {
  // DoNotOptimize keeps the compiler from dropping a parse whose result nobody reads.
  compare(
      state, [&] { benchmark::DoNotOptimize(json::from_text<T>(text)); },
      [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
}

template <class T>
void write_against_dump(benchmark::State& state, const std::string& text) {
  // Both values are built from the same text before the timing starts, so that only the writing is
  // measured. They differ in kind: ours writes a typed record, nlohmann's a generic tree.
  const T value = json::from_text<T>(text).value();
  const nlohmann::json generic = nlohmann::json::parse(text);
  compare(
      state, [&] { benchmark::DoNotOptimize(json::to_text(value)); },
      [&] { benchmark::DoNotOptimize(generic.dump()); });
}

// The text is built as the argument, before compare starts its clock, and is the same for every
// iteration.
void BM_ReadTranscriptRecord(benchmark::State& state) { read_against_parse<TranscriptRecord>(state, transcript_text()); }
void BM_WriteTranscriptRecord(benchmark::State& state) {
  write_against_dump<TranscriptRecord>(state, transcript_text());
}
void BM_ReadThousandRecords(benchmark::State& state) {
  read_against_parse<std::vector<SmallRecord>>(state, small_records_text());
}
// The vector is written as a single array of 1,000 objects in one call, not as 1,000 separate
// texts.
void BM_WriteThousandRecords(benchmark::State& state) {
  write_against_dump<std::vector<SmallRecord>>(state, small_records_text());
}

BENCHMARK(BM_ReadTranscriptRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteTranscriptRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadThousandRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteThousandRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
