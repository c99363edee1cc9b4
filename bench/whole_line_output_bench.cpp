// One long line written through the whole-line buffer in 100-byte pieces, as
// a logger that streams a large value does, beside the same pieces written
// through a plain file buffer. Both write to /dev/null, so what is measured is
// the buffering alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>

#include "runtime/whole_line_output.h"

namespace {

constexpr std::size_t kPiece = 100;

void write_line_in_pieces(std::ostream& out, std::size_t line_bytes) {
  const std::string piece(kPiece, 'x');
  for (std::size_t written = 0; written < line_bytes; written += kPiece) out << piece;
  out << std::endl;
}

void BM_WholeLineBuffer(benchmark::State& state) {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return state.SkipWithError("cannot open /dev/null");
  {
    runtime::WholeLineBuffer buffer(null);
    std::ostream out(&buffer);
    for (auto _ : state) write_line_in_pieces(out, static_cast<std::size_t>(state.range(0)));
  }
  ::close(null);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// One iteration: before the search was bounded, 4 MiB took most of a minute.
BENCHMARK(BM_WholeLineBuffer)->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainFileBuffer(benchmark::State& state) {
  std::ofstream out("/dev/null");
  for (auto _ : state) write_line_in_pieces(out, static_cast<std::size_t>(state.range(0)));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainFileBuffer)->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
