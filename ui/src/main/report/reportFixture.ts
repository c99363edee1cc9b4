// A completed round as the core returns it, for the report view's tests.
import { roleRecord } from "../../test/roleRecord";
import type { CandidateReportPayload, ReportSession } from "./reportRecords";

export function reportSession(overrides: Partial<ReportSession> = {}): ReportSession {
  return {
    id: 21,
    session_number: 2,
    session_type: "technical_deep_dive",
    interviewer_id: 2,
    interviewer_name: "Ivan",
    interviewer_type: "hiring_manager",
    created_at: "2026-03-01 09:00:00",
    completed_at: "2026-03-01 23:30:00",
    duration_minutes: 42.4,
    final_scores_json: JSON.stringify({
      overall: 3.8,
      technical: { score: 4, note: "Solid on queues" },
      communication: { score: 3.5, note: "" },
      culture_fit: { note: "no score given" },
      key_strengths: ["Incident handling", "Clear trade-offs"],
      key_weaknesses: ["Shallow on caching", "Clear trade-offs"],
      resume_vs_reality_gaps: ["Claims Kafka at scale", "Shallow on caching"],
      // The first and last questions were given no score.
      interviewer_question_scores: [0, 5, 1, 0],
    }),
    custom_category_scores_json: '[{"label":"Ownership","score":4,"note":"from the panel"},{"label":"Bad","score":"high"}]',
    transcript_json: JSON.stringify([
      "[interviewer][EN] How do you size a queue?",
      "[candidate][AR] أبدأ بقياس الحمل",
      "[candidate][EN] I suggest a bounded buffer",
      "   ",
    ]),
    questions_asked_json: JSON.stringify([
      { text: "How do you size a queue?", status: "asked", category: "Technical" },
      { text: "Tell me about an outage", status: "custom", category: "" },
      { text: "Walk me through retries", status: "skipped", category: "Technical" },
    ]),
    transcript_summary: "• Sized the queue from measured load\n\n• Explained back-pressure\n• Named the retry budget",
    ai_summary_text: "A careful engineer.",
    decision: "Yes",
    decision_overridden: false,
    manager_notes: "",
    follow_up_at: "",
    ...overrides,
  };
}

export function reportPayload(
  session: Partial<ReportSession> = {},
  roleStatus = "active",
  email: string | null = "sam@example.com",
): CandidateReportPayload {
  return {
    role: roleRecord({ id: 7, title: "Platform Engineer", status: roleStatus }),
    candidate: { id: 3, name: "Sam Otieno", email, role_id: 7, status: "active" },
    session: reportSession(session),
  };
}
