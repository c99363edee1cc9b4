// Comparison rows shared by the view and CSV tests, in the order the core
// returned them: not sorted by name, decisions mixed, one row without scores.
import type { ComparisonRow } from "./comparisonRow";

export const COMPARISON_ROWS: ComparisonRow[] = [
  {
    candidate_id: 3,
    name: "Zara Quinn",
    match_percentage: 82,
    experience_level: "senior",
    overall_rubric: { technical: 4.5, communication: 4, culture_fit: 3.75, leadership: 3, problem_solving: 4.2, final_score: 4.04 },
    decision: "Strong Hire",
    decision_rationale: 'Said "ship it" twice',
    status: "active",
    sessions: [
      {
        session_id: 11,
        session_number: 1,
        session_type: "technical_deep_dive",
        date: "2026-11-02 10:00:00",
        status: "completed",
        scores: [
          { id: 1, question_text: "Pick A | B?", category: "Technical", score: 5, rationale: "Chose B" },
          { id: 2, question_text: "Tell a story", category: "Communication", score: 4, rationale: "" },
        ],
      },
      {
        session_id: 12,
        session_number: 2,
        session_type: "",
        date: "",
        status: "in_progress",
        scores: [],
      },
    ],
  },
  {
    candidate_id: 4,
    name: "=SUM(A1:A2)",
    match_percentage: 0,
    experience_level: "",
    overall_rubric: { technical: 0, communication: 0, culture_fit: 0, leadership: 0, problem_solving: 0, final_score: 0 },
    decision: "No",
    decision_rationale: "-no evidence",
    status: "active",
    sessions: [],
  },
  {
    candidate_id: 5,
    name: "amal Haddad",
    match_percentage: 64,
    experience_level: "mid",
    overall_rubric: { technical: 3, communication: 2.5, culture_fit: 0, leadership: 0, problem_solving: 2, final_score: 2.6 },
    decision: "Hire",
    decision_rationale: "Solid basics",
    status: "active",
    sessions: [
      {
        session_id: 13,
        session_number: 1,
        session_type: "screening",
        date: "2026-11-03 09:00:00",
        status: "completed",
        scores: [{ id: 3, question_text: "Why us?", category: "Culture Fit", score: 2, rationale: "Vague" }],
      },
    ],
  },
];
