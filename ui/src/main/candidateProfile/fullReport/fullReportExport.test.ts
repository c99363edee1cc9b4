import { describe, expect, it } from "vitest";
import { fullReportExportInput, shortLabel } from "./fullReportExport";
import type { HolisticReport, HolisticRound } from "./holisticReport";

const NOW = new Date("2026-05-04T09:30:00.000Z");
const LONG_DECISION = "Hire for the platform team once the on-call doubt"; // 49 characters

function round(number: number, overrides: Partial<HolisticRound> = {}): HolisticRound {
  return {
    session_id: 40 + number,
    session_number: number,
    session_type: "technical",
    interviewer_name: "Omar Haddad",
    decision: "Strong Yes",
    score: 4,
    summary: `Round ${number} went well.`,
    ...overrides,
  };
}

function report(rounds: HolisticRound[], overrides: Partial<HolisticReport> = {}): HolisticReport {
  return {
    candidate_name: "Sam Otieno",
    role_title: "Platform Engineer",
    language: "en",
    session_count: rounds.length,
    summary: "Steady across rounds.",
    notable_details: ["Ran the incident review"],
    conflicting_feedback: ["R1 Strong Yes · R3 No"],
    focus_areas: ["On-call load"],
    common_feedback: ["Clear communicator"],
    overall_recommendation: "Hire.",
    rounds,
    ...overrides,
  };
}

describe("shortLabel", () => {
  it.each([
    ["  Strong \n\t Yes ", "Strong Yes"],
    ["", "Pending"],
    [" \n ", "Pending"],
    [null, "Pending"],
    ["توظيف", "Pending"],
    ["Hire — توظيف", "Pending"],
    [LONG_DECISION, LONG_DECISION.slice(0, 48)],
    ["x".repeat(47) + "😀y", "x".repeat(47) + "😀"],
  ])("reads %j as %j", (text, expected) => {
    expect(shortLabel(text, "Pending")).toBe(expected);
  });
});

describe("fullReportExportInput", () => {
  it("writes a multi-round report onto the PDF record", () => {
    const rounds = [
      round(1, { score: 4.5 }),
      round(2, { decision: LONG_DECISION, score: null, interviewer_name: "Lena\n  Park" }),
      round(3, { decision: "لا", score: 3, interviewer_name: "عمر", summary: "  ", session_type: "final" }),
    ];
    expect(LONG_DECISION).toHaveLength(49);
    expect(fullReportExportInput(report(rounds), NOW)).toEqual({
      candidateName: "Sam Otieno",
      roleTitle: "Platform Engineer",
      interviewDate: "2026-05-04T09:30:00.000Z",
      overallScore: 3.75,
      // The last round decided in Arabic, which the decision box cannot draw.
      decision: "Pending",
      scores: [
        { category: "Round 1", score: 4.5, notes: "Strong Yes" },
        { category: "Round 2", score: 0, notes: LONG_DECISION.slice(0, 48) },
        { category: "Round 3", score: 3, notes: "" },
      ],
      aiSummary: "Steady across rounds.\n\nHire.",
      strengths: ["Ran the incident review"],
      weaknesses: ["R1 Strong Yes · R3 No"],
      resumeVsReality: ["On-call load"],
      keyQuestions: [
        "Round 1 · technical · Omar Haddad",
        "Round 2 · technical · Lena\n  Park",
        "Round 3 · final · عمر",
      ],
      bestAnswers: ["Clear communicator"],
      concerns: ["R1 Strong Yes · R3 No"],
      interviewerNotes: [
        { role: "Round 1", name: "Omar Haddad", score: 4.5, recommendation: "Strong Yes", notes: "Round 1 went well." },
        { role: "Round 2", name: "Lena Park", score: null, recommendation: LONG_DECISION.slice(0, 48), notes: "Round 2 went well." },
        { role: "Round 3", name: "Interviewer", score: 3, recommendation: "Pending", notes: "Steady across rounds." },
      ],
      consolidated: {
        averageScore: 3.75,
        decisionAlignment: "Hire.",
        commonThemes: ["Clear communicator"],
        redFlags: ["R1 Strong Yes · R3 No"],
        standoutStrengths: ["Ran the incident review"],
      },
    });
  });

  it("gives rounds without a score a 0 row and no average, and a 48-character last decision", () => {
    const input = fullReportExportInput(
      report([round(1, { score: null }), round(2, { score: undefined, decision: LONG_DECISION })], { summary: " ", overall_recommendation: "Hire." }),
      NOW,
    );
    expect(input.scores.map((row) => row.score)).toEqual([0, 0]);
    expect(input.interviewerNotes?.map((note) => note.score)).toEqual([null, null]);
    expect(input.overallScore).toBeNull();
    expect(input.consolidated?.averageScore).toBeNull();
    expect(input.decision).toBe(LONG_DECISION.slice(0, 48));
    expect(input.aiSummary).toBe("Hire.");
  });
});
