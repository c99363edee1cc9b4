// bench_resume_pdf_shapes FOLDER: writes the PDF documents whose layout or
// drawing costs a reader beside their size, and their honest neighbours,
// into FOLDER, one file each, so that any reader can be timed on them
// outside the benchmark, for instance under the application's limits:
//   bash -c 'ulimit -v 1048576; /usr/bin/time -f "%U %S %M" timeout 20 quorel-pdf-text FOLDER/FILE'
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "resume/pdf_layout_work_fixture.h"

// Walks a fixed table of file names and generator functions, building each document only when its
// turn to be written comes, so no more than one is held in memory at a time. The exit status is 0
// once the loop has gone through the whole table, and 1 for a wrong argument count or at the first
// failed write, which leaves the earlier files in the folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_resume_pdf_shapes FOLDER" << std::endl;
    return 1;
  }
  namespace ts = testing_support;
  // The names repeat the generators' arguments by hand, so a changed size needs both edited; they
  // must also stay distinct, or a later entry would overwrite an earlier one. Some honest entries
  // differ from a costly one in a single argument: 16,000 runs go on 1 line or on 60.
  const std::vector<std::pair<const char*, std::function<std::string()>>> shapes = {
      {"spaced_string_8000.pdf", [] { return ts::pdf_of_spaced_string(8000, 1, "0.05", "0.05"); }},
      {"spaced_string_8000_on_256_pages.pdf", [] { return ts::pdf_of_spaced_string(8000, 256, "0.05", "0.05"); }},
      {"slanted_string_8000.pdf",
       [] { return ts::pdf_of_spaced_string(8000, 1, "1", "0.3", "0.06 0.06 -0.001 0.001 20 20"); }},
      {"runs_16000_on_one_line.pdf", [] { return ts::pdf_of_runs_on_lines(16000, 1); }},
      {"mesh_1000_painted_200_times.pdf", [] { return ts::pdf_of_painted_mesh(1000, 200); }},
      {"program_20000_painted_200_times.pdf", [] { return ts::pdf_of_painted_program_shading(20000, 200); }},
      {"honest_program_pattern_filling_200_paths.pdf",
       [] { return ts::pdf_of_paths_filled_with_program_pattern(20000, 200); }},
      {"ink_200_sharing_50000_points.pdf",
       [] { return ts::pdf_of_annotations_sharing_path("Ink", 50000, 200, false); }},
      {"polygons_50_sharing_200000_points.pdf",
       [] { return ts::pdf_of_annotations_sharing_path("Polygon", 200000, 50, false); }},
      {"notes_9000_in_one_object_stream.pdf", [] { return ts::pdf_of_notes_in_object_stream(9000); }},
      {"honest_letter_spaced_headings.pdf", [] { return ts::pdf_of_spaced_string(40, 3, "12", "3"); }},
      {"honest_runs_16000_in_a_grid.pdf", [] { return ts::pdf_of_runs_on_lines(16000, 60); }},
      {"honest_words_placed_one_by_one_on_5_pages.pdf", [] { return ts::pdf_of_words_placed_one_by_one(5); }},
      {"honest_string_set_close_on_a_slant.pdf",
       [] { return ts::pdf_of_spaced_string(8000, 1, "1", "0", "0.06 0.06 -0.001 0.001 20 20"); }},
      {"honest_gradient_pattern_filling_a_few_paths.pdf",
       [] { return ts::pdf_of_paths_filled_with_program_pattern(40, 5); }},
      {"honest_small_mesh_painted_twice.pdf", [] { return ts::pdf_of_painted_mesh(50, 2); }},
      {"honest_ink_signatures_with_appearances.pdf",
       [] { return ts::pdf_of_annotations_sharing_path("Ink", 500, 3, true); }},
      {"honest_notes_300_in_an_object_stream.pdf", [] { return ts::pdf_of_notes_in_object_stream(300); }},
  };
  const std::filesystem::path folder = argv[1];
  // Makes missing parent folders too and accepts a folder that already exists; this overload
  // throws on failure, so the loop starts only with a folder in place.
  std::filesystem::create_directories(folder);
  for (const auto& [name, make] : shapes) {
    // Binary mode keeps newline bytes untranslated, since a PDF's cross-references are byte
    // offsets. Opening truncates, so a second run replaces the files.
    std::ofstream out(folder / name, std::ios::binary);
    const std::string pdf = make();
    out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    // A failed open also shows here, because the write does not clear the stream's failed state.
    if (!out) {
      std::cerr << "could not write " << (folder / name).string() << std::endl;
      return 1;
    }
  }
  return 0;
}
