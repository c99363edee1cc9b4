// The page-side half of the overlay's paint benchmarks: a probe for
// run_application_child that opens a round in the overlay from the main
// window, then in the overlay asks for utterances one at a time and clicks
// the suggestion button, watching for each one's text to be painted.
//
// Messages, all from the overlay but errors:
//   "speak N"           say utterance N (from 0) into the microphone now
//   "painted {...}"     utterance N's bubble was painted, just now: "text" (the
//                       bubble's), "eventToCommit" (from the transcript's event
//                       reaching the page to the commit that added the
//                       bubble) and "commitToPaint", in the page's milliseconds
//   "suggested N"       click N's suggestion was painted, just now
//   "done {...}"        "frames": the times between the overlay's animation
//                       frames before the first utterance, and "suggestions":
//                       per click, [click to paint, click to commit], in the
//                       page's milliseconds
//   "error TEXT"        a window failed, or waited too long for something
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct OverlayPaintRun {
  std::int64_t session_id = 0;  // the unfinished round the overlay opens
  int utterances = 1;           // the suggestions need one, for their recent transcript
  int suggestions = 0;
};

std::string overlay_paint_probe(const OverlayPaintRun& run);

}  // namespace bench
