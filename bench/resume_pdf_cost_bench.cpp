// The reader program on small PDFs that would cost it seconds, which it
// refuses by counting what reading them would cost, and on heavy but
// harmless ones, which it reads as `pdftotext -layout` does. Each iteration
// runs the reader under the application's limits (20 s, 1 GiB of address
// space); the reported time is its wall time, and the counters give
// - cpu_s: the processor time it used;
// - pdftotext_s and identical (harmless documents only): `pdftotext -layout`
//   on the same file in the same iteration, and whether the two texts were
//   the same bytes in every iteration (1) or not (0);
// - former_s and former_cpu_s, when QUOREL_FORMER_PDF_READER names another
//   build's quorel-pdf-text: that reader on the same file in the same
//   iteration, its end in the label after the current reader's.
// The label says how each reader ended: "text", "too large" (refused, or out
// of memory), "took too long" (stopped at the deadline) or "unreadable".
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "resume/bounded_process.h"
#include "resume/pdf_bomb_fixture.h"
#include "resume/pdf_heavy_fixture.h"
#include "resume/pdf_hidden_work_fixture.h"
#include "resume/pdf_layout_work_fixture.h"
#include "resume/pdf_reader.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The processor time of this process's children that have been waited for.
double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Run {
  double seconds = 0;
  double cpu_seconds = 0;
  resume::PdfReading reading;
};

Run read_with(const std::string& program, const std::string& file) {
  const double cpu_before = children_cpu_seconds();
  const Clock::time_point start = Clock::now();
  Run run;
  run.reading = resume::read_pdf_with(program, file, resume::ProcessLimits{});
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpu_seconds = children_cpu_seconds() - cpu_before;
  return run;
}

const char* end_name(resume::PdfReading::End end) {
  switch (end) {
    case resume::PdfReading::End::Text:
      return "text";
    case resume::PdfReading::End::TooLarge:
      return "too large";
    case resume::PdfReading::End::TookTooLong:
      return "took too long";
    case resume::PdfReading::End::Protected:
      return "protected";
    case resume::PdfReading::End::Unreadable:
      break;
  }
  return "unreadable";
}

std::optional<std::string> former_reader() {
  const char* program = std::getenv("QUOREL_FORMER_PDF_READER");
  if (program == nullptr || *program == '\0') return std::nullopt;
  return program;
}

enum class Reference { None, Pdftotext };

void read_document(benchmark::State& state, const std::optional<std::string>& pdf, Reference reference) {
  if (!pdf) {
    state.SkipWithError("the document's fonts are not installed (fonts-dejavu-core)");
    return;
  }
  const testing_support::TempDir folder;
  const std::string file = folder.write("document.pdf", *pdf).string();
  const std::string reader = resume::pdf_reader_program();
  const std::optional<std::string> former = former_reader();
  const std::vector<std::string> pdftotext = {"pdftotext", "-layout", file, "-"};

  double cpu_seconds = 0;
  double pdftotext_seconds = 0;
  double former_seconds = 0;
  double former_cpu_seconds = 0;
  bool identical = true;
  std::string label;
  for (auto _ : state) {
    const Run ours = read_with(reader, file);
    state.SetIterationTime(ours.seconds);
    cpu_seconds += ours.cpu_seconds;
    label = end_name(ours.reading.end);
    if (reference == Reference::Pdftotext) {
      const Clock::time_point start = Clock::now();
      const Result<resume::ProcessOutcome> theirs = resume::run_bounded_process(pdftotext, resume::ProcessLimits{});
      pdftotext_seconds += std::chrono::duration<double>(Clock::now() - start).count();
      if (!theirs || !theirs->succeeded()) {
        state.SkipWithError("pdftotext did not read the document (scripts/setup installs poppler-utils)");
        return;
      }
      identical = identical && ours.reading.end == resume::PdfReading::End::Text &&
                  ours.reading.text == theirs->standard_output;
    }
    if (former) {
      const Run theirs = read_with(*former, file);
      former_seconds += theirs.seconds;
      former_cpu_seconds += theirs.cpu_seconds;
      label += std::string("; former: ") + end_name(theirs.reading.end);
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["cpu_s"] = cpu_seconds / iterations;
  state.counters["pdf_KB"] = static_cast<double>(pdf->size()) / 1e3;
  if (reference == Reference::Pdftotext) {
    state.counters["pdftotext_s"] = pdftotext_seconds / iterations;
    state.counters["identical"] = identical ? 1 : 0;
  }
  if (former) {
    state.counters["former_s"] = former_seconds / iterations;
    state.counters["former_cpu_s"] = former_cpu_seconds / iterations;
  }
  state.SetLabel(label);
}

void costly(benchmark::State& state, std::string (*make)()) { read_document(state, make(), Reference::None); }

void harmless(benchmark::State& state, std::optional<std::string> (*make)()) {
  read_document(state, make(), Reference::Pdftotext);
}

// Each would cost a reader seconds to minutes: twelve levels of forms each
// drawing the next eight times; 1 GiB of "q Q" as a form and as an
// annotation's appearance; 40 MiB of text inside a form; one line drawn
// 1,000, 3,000 and 6,000 times at one spot.
BENCHMARK_CAPTURE(costly, nested_forms, [] { return testing_support::pdf_of_nested_forms(12, 8); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, form_bomb, testing_support::pdf_of_form_bomb)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, annotation_bomb, testing_support::pdf_of_annotation_bomb)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, text_in_form, testing_support::pdf_of_text_in_form)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, line_drawn_1000_times, [] { return testing_support::pdf_of_crowded_line(1000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, line_drawn_3000_times, [] { return testing_support::pdf_of_crowded_line(3000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, line_drawn_6000_times, [] { return testing_support::pdf_of_crowded_line(6000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each costs a reader beside what it draws: an inline image declaring 46,000
// squared bytes and holding four, in a form drawn three times; one and four
// inline images of 32,768 squared bytes deflated twice; a field of 60,000
// lines and a note of 90,000 in a font of a hundredth of a point; 26 pages of
// 9,000 notes without appearances; a font with an 8 MiB ToUnicode CMap in a
// form drawn 400 times and on 500 pages; a Type 1 and a TrueType program
// inflating to 64 MiB on 100 pages; 250 MiB of blanks and of one comment.
constexpr std::size_t kMiB = std::size_t{1} << 20;
using testing_support::HeavyFontPart;

BENCHMARK_CAPTURE(costly, inline_image_declared_drawn_3_times,
                  [] { return testing_support::pdf_of_declared_inline_image(3); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, inline_image_deflated_twice_1,
                  [] { return testing_support::pdf_of_twice_deflated_inline_images(1, 32768); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, inline_image_deflated_twice_4,
                  [] { return testing_support::pdf_of_twice_deflated_inline_images(4, 32768); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, field_of_60000_tiny_lines, [] { return testing_support::pdf_of_multiline_field(60000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, note_of_90000_tiny_lines, [] { return testing_support::pdf_of_free_text(90000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, notes_26_pages_of_9000, [] { return testing_support::pdf_of_free_text_notes(26, 9000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, form_font_cmap_drawn_400_times,
                  [] { return testing_support::pdf_of_form_font_cmap(400, 8 * kMiB); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, font_cmap_on_500_pages,
                  [] { return testing_support::pdf_of_pages_sharing_font(500, HeavyFontPart::ToUnicode, 8 * kMiB); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, type1_program_on_100_pages,
                  [] { return testing_support::pdf_of_pages_sharing_font(100, HeavyFontPart::FontFile, 64 * kMiB); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, truetype_program_on_100_pages,
                  [] { return testing_support::pdf_of_pages_sharing_font(100, HeavyFontPart::FontFile2, 64 * kMiB); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, blanks_250_MiB, [] { return testing_support::pdf_of_blank_content(250 * kMiB, false); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, comment_250_MiB, [] { return testing_support::pdf_of_blank_content(250 * kMiB, true); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each costs a reader in layout or drawing beside its size: 8,000
// characters at 0.05 pt set 0.05 pt apart, on one page and on 256; a string
// set apart on a slant; 16,000 one-letter runs on one line; a mesh of 1,000
// triangles and an axial shading with a 20,000-operator program, each
// painted 200 times; 200 ink annotations sharing a path of 50,000 points
// and 50 polygons sharing 200,000; 9,000 notes packed in one object stream.
BENCHMARK_CAPTURE(costly, spaced_string_8000,
                  [] { return testing_support::pdf_of_spaced_string(8000, 1, "0.05", "0.05"); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, spaced_string_8000_on_256_pages,
                  [] { return testing_support::pdf_of_spaced_string(8000, 256, "0.05", "0.05"); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, slanted_string_8000,
                  [] {
                    return testing_support::pdf_of_spaced_string(8000, 1, "1", "0.3", "0.06 0.06 -0.001 0.001 20 20");
                  })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, runs_16000_on_one_line, [] { return testing_support::pdf_of_runs_on_lines(16000, 1); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, mesh_1000_painted_200_times, [] { return testing_support::pdf_of_painted_mesh(1000, 200); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, program_20000_painted_200_times,
                  [] { return testing_support::pdf_of_painted_program_shading(20000, 200); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, ink_200_sharing_50000_points,
                  [] { return testing_support::pdf_of_annotations_sharing_path("Ink", 50000, 200, false); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, polygons_50_sharing_200000_points,
                  [] { return testing_support::pdf_of_annotations_sharing_path("Polygon", 200000, 50, false); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costly, notes_9000_in_one_object_stream,
                  [] { return testing_support::pdf_of_notes_in_object_stream(9000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(harmless, filled_in_form,
                  [] { return std::optional<std::string>(testing_support::pdf_of_filled_in_form()); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, inline_logo_on_60_pages,
                  [] { return std::optional<std::string>(testing_support::pdf_of_inline_logo_on_pages(60)); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, embedded_fonts_186_pages, [] { return testing_support::pdf_with_embedded_fonts(186); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, kilobyte_pages_10000,
                  [] { return std::optional<std::string>(testing_support::pdf_of_kilobyte_pages(10000)); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, logo_on_60_pages,
                  [] { return std::optional<std::string>(testing_support::pdf_of_logo_on_pages(60)); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, runs_16000_in_a_grid,
                  [] { return std::optional<std::string>(testing_support::pdf_of_runs_on_lines(16000, 60)); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, words_placed_one_by_one_on_5_pages,
                  [] { return std::optional<std::string>(testing_support::pdf_of_words_placed_one_by_one(5)); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, notes_300_in_an_object_stream,
                  [] { return std::optional<std::string>(testing_support::pdf_of_notes_in_object_stream(300)); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, program_pattern_filling_200_paths,
                  [] {
                    return std::optional<std::string>(
                        testing_support::pdf_of_paths_filled_with_program_pattern(20000, 200));
                  })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(harmless, drawing_beside_text,
                  [] { return std::optional<std::string>(testing_support::pdf_of_drawing_beside_text()); })
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
