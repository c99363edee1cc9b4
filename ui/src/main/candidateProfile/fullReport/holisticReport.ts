// The multi-round report as `generate_holistic_report` returns it. Only the
// fields the dialog and the PDF read are named.

export interface HolisticRound {
  session_id: number;
  session_number: number;
  session_type: string;
  interviewer_name: string;
  decision: string;
  /** The round's overall score on the 0 to 5 scale; absent or null when the round has none. */
  score?: number | null;
  summary: string;
}

export interface HolisticReport {
  candidate_name: string;
  role_title: string;
  /** "en" or "ar": the language its narrative fields are written in. */
  language: string;
  session_count: number;
  summary: string;
  notable_details: string[];
  conflicting_feedback: string[];
  focus_areas: string[];
  common_feedback: string[];
  overall_recommendation: string;
  rounds: HolisticRound[];
}
