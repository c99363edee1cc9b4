// The one record the interview report PDF is written from. The report view
// fills it from one round, the full report dialog from the multi-round report.

export interface ReportScoreRow {
  category: string;
  /** On the 0 to 5 scale. */
  score: number;
  notes: string;
}

export interface InterviewerNoteEntry {
  role: string;
  name: string;
  score: number | null;
  recommendation: string;
  notes: string;
}

export interface ConsolidatedView {
  averageScore: number | null;
  decisionAlignment: string;
  commonThemes: string[];
  redFlags: string[];
  standoutStrengths: string[];
}

export interface ReportExportInput {
  candidateName: string;
  roleTitle: string;
  /** A stored time: the database's UTC text, Unix seconds or milliseconds, or free text. */
  interviewDate: string;
  overallScore: number | null;
  decision: string;
  durationMinutes?: number;
  scores: ReportScoreRow[];
  aiSummary?: string;
  strengths: string[];
  weaknesses: string[];
  resumeVsReality: string[];
  keyQuestions: string[];
  bestAnswers: string[];
  concerns: string[];
  interviewerNotes?: InterviewerNoteEntry[];
  consolidated?: ConsolidatedView;
  managerNotes?: string;
}
