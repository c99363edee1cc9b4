// The repeat check's cost per suggestion: one 200-character question scored
// against 200 asked questions of about the same length, so that no pair can
// be settled by its lengths alone and each one runs the edit distance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "suggestions/text_similarity.h"

namespace {

constexpr std::size_t kQuestionLength = 200;
constexpr std::size_t kAskedQuestions = 200;

const char* const kWords[] = {"Tell",     "me",      "about",   "a",      "time",     "you",       "designed",
                              "the",      "payment", "service", "how",    "did",      "handle",    "retries",
                              "and",      "what",    "would",   "change", "in",       "Kubernetes", "rollout",
                              "incident", "team",    "latency", "budget", "trade-offs", "with",    "SQL"};

// Words picked by a fixed linear congruential sequence until length is reached.
std::string question(std::uint32_t seed, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    seed = seed * 1664525U + 1013904223U;
    if (!text.empty()) text += ' ';
    text += kWords[(seed >> 16) % std::size(kWords)];
  }
  text.resize(length - 1);
  return text + "?";
}

void BM_SimilarityAgainstAskedQuestions(benchmark::State& state) {
  const std::string candidate = question(7, kQuestionLength);
  std::vector<std::string> asked;
  for (std::uint32_t i = 0; i < kAskedQuestions; ++i) asked.push_back(question(100 + i, kQuestionLength));

  for (auto _ : state) {
    float highest = 0;
    for (const std::string& text : asked) highest = std::max(highest, suggestions::similarity_ratio(candidate, text));
    benchmark::DoNotOptimize(highest);
  }
}
BENCHMARK(BM_SimilarityAgainstAskedQuestions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
