// The page-side half of the overlay's processor benchmark: a probe for
// run_application_child that opens a round in the overlay from the main
// window and tells the process when the overlay is live, then, once asked,
// keeps the interview talking.
//
// Messages, from the overlay:
//   "moment idle"        the overlay shows the round and listens; nobody speaks
//   "moment listening"   lines of transcript now arrive every talk_every_ms,
//                        each moving the voice meter as a heard line does
//   "error TEXT"         a window failed, or waited too long for something
//
// After "moment idle" the overlay waits until the process calls
// kOverlayCpuProbeTalk in it.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct OverlayCpuRun {
  std::int64_t session_id = 0;  // the unfinished round the overlay opens
  int talk_every_ms = 1'500;    // well inside the meter's 3 s fade, so it never rests
};

inline constexpr const char* kOverlayCpuProbeTalk = "window.__QUOREL_CPU_PROBE__.talk()";

std::string overlay_cpu_probe(const OverlayCpuRun& run);

}  // namespace bench
