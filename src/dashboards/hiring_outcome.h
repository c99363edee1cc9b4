// Whether a candidate of the hiring report counts as hired, rejected or
// neither, from the candidate's final decision and its latest round's decision.
#pragma once

#include <string_view>

namespace dashboards {

enum class HiringOutcome { Hired, Rejected, Undecided };

// A final decision that is not blank decides alone: HIRE is hired, REJECT
// rejected, anything else (MORE INFO) neither, whatever the round says. A blank
// one leaves it to the round decision, compared whole once trimmed and
// lower-cased: yes, strong yes, hire, hired and strong hire are hired; no,
// strong no, reject, rejected, no hire and strong no hire rejected. Letter
// case and surrounding blanks never matter.
HiringOutcome classify_hiring_outcome(std::string_view final_decision, std::string_view round_decision);

}  // namespace dashboards
