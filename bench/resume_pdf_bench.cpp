// A PDF resume's text in the process (poppler in memory) beside `pdftotext
// -layout` reading the same file in the same run, for a 2-page resume and a
// generated 300-page document. Each iteration runs both; the reported time is
// the in-process extraction, and the counters give pdftotext's mean time, the
// ratio of the two (in-process over pdftotext; the aim is at most 1.0) and
// whether the two texts were identical in every iteration (1) or not (0).
// pdftotext runs as a child process through the bounded runner, so its time
// includes its start and its reading of the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "resume/bounded_process.h"
#include "resume/pdf_text.h"
#include "resume/pdf_fixture.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Two pages of a resume as a recruiter receives it: headings, dated roles and
// bullet points, some lines split into columns by runs of spaces.
std::vector<std::vector<std::string>> two_page_resume() {
  std::vector<std::string> first = {
      "Dana Li",
      "Senior QA Engineer      dana.li@example.com      +1 555 0100",
      "",
      "SUMMARY",
      "Quality engineer with eight years of test automation for payments and retail platforms.",
      "",
      "EXPERIENCE",
  };
  std::vector<std::string> second = {"EDUCATION", "B.Sc. Computer Science, Example University      2012 - 2016", "",
                                     "SKILLS"};
  const char* employers[] = {"Northwind Payments", "Contoso Retail", "Fabrikam Health"};
  for (int job = 0; job < 3; ++job) {
    first.push_back(std::string("Senior QA Engineer, ") + employers[job] + "      " + std::to_string(2024 - 3 * job) +
                    " - " + std::to_string(2021 - 3 * job));
    for (int bullet = 1; bullet <= 7; ++bullet) {
      first.push_back("- Built and ran suite " + std::to_string(bullet) +
                      " of end-to-end tests in Playwright, cutting flaky failures by " +
                      std::to_string(10 * bullet) + " percent");
    }
  }
  for (int skill = 1; skill <= 20; ++skill) {
    second.push_back("Skill area " + std::to_string(skill) + ": Playwright, Cypress, k6, SQL, CI pipelines");
  }
  return {first, second};
}

// Pages of forty numbered lines each.
std::vector<std::vector<std::string>> long_document(int pages) {
  std::vector<std::vector<std::string>> document(static_cast<std::size_t>(pages));
  for (int page = 0; page < pages; ++page) {
    for (int line = 0; line < 40; ++line) {
      document[static_cast<std::size_t>(page)].push_back(
          "Page " + std::to_string(page + 1) + " line " + std::to_string(line + 1) +
          ": responsibilities, outcomes and tools of a long career history");
    }
  }
  return document;
}

void against_pdftotext(benchmark::State& state, const std::vector<std::vector<std::string>>& pages) {
  const testing_support::TempDir folder;
  const std::string pdf = testing_support::pdf_document(pages);
  const std::string file = folder.write("resume.pdf", pdf).string();
  const std::vector<std::string> pdftotext = {"pdftotext", "-layout", file, "-"};
  const resume::ProcessLimits limits{std::chrono::minutes(5), std::size_t{1} << 30};

  double in_process_seconds = 0;
  double pdftotext_seconds = 0;
  bool identical = true;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const Result<std::string> ours = resume::pdf_text_in_memory(pdf);
    const Clock::time_point middle = Clock::now();
    const Result<resume::ProcessOutcome> theirs = resume::run_bounded_process(pdftotext, limits);
    const Clock::time_point end = Clock::now();
    if (!ours) {
      state.SkipWithError(ours.error().c_str());
      return;
    }
    if (!theirs || !theirs->succeeded()) {
      state.SkipWithError("pdftotext did not run (scripts/setup installs poppler-utils)");
      return;
    }
    identical = identical && *ours == theirs->standard_output;
    const double ours_seconds = std::chrono::duration<double>(middle - start).count();
    in_process_seconds += ours_seconds;
    pdftotext_seconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(ours_seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["pdftotext_ms"] = 1000 * pdftotext_seconds / iterations;
  state.counters["ratio"] = in_process_seconds / pdftotext_seconds;
  state.counters["identical"] = identical ? 1 : 0;
  state.counters["pdf_KB"] = static_cast<double>(pdf.size()) / 1e3;
}

void BM_PdfTwoPageResume(benchmark::State& state) { against_pdftotext(state, two_page_resume()); }
void BM_Pdf300Pages(benchmark::State& state) { against_pdftotext(state, long_document(300)); }

BENCHMARK(BM_PdfTwoPageResume)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf300Pages)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
