import { describe, expect, it } from "vitest";
import { roleRecord } from "../../test/roleRecord";
import {
  candidateStatusKey,
  hasLiveRound,
  hireTally,
  isEditLocked,
  isReadOnly,
  nextRoundNumber,
  readInputScore,
  roundScore,
  runsRound,
  startRoundDefaults,
} from "./profileFacts";
import type { CandidateProfilePayload, ProfileCandidate, ProfileSession } from "./profileRecords";

const candidate = (overrides: Partial<ProfileCandidate> = {}): ProfileCandidate => ({
  id: 3,
  role_id: 7,
  name: "Sam",
  email: "sam@example.com",
  status: "active",
  ...overrides,
});

const round = (overrides: Partial<ProfileSession> = {}): ProfileSession => ({
  id: 1,
  session_number: 1,
  status: "completed",
  archived_at: "",
  completed_at: "2026-03-01 10:00:00",
  decision: "",
  ...overrides,
});

const payload = (status: string, sessions: ProfileSession[] = []): CandidateProfilePayload => ({
  role: roleRecord({ id: 7, status }),
  candidate: candidate(),
  sessions,
});

describe("profile facts", () => {
  it.each([
    ["active", "recruiter", false, false],
    ["active", "interviewer", false, true],
    ["closing_soon", "hiring_manager", false, false],
    ["closed", "admin", true, true],
    ["deleted", "admin", true, true],
  ])("a %s role seen by a %s: read-only %s, edit-locked %s", (status, role, readOnly, editLocked) => {
    expect(isReadOnly(payload(status))).toBe(readOnly);
    expect(isEditLocked(payload(status), { role })).toBe(editLocked);
  });

  it("a live round is an unarchived one in progress", () => {
    expect(hasLiveRound([round(), round({ id: 2, status: "in_progress", completed_at: "" })])).toBe(true);
    expect(hasLiveRound([round({ status: "in_progress", archived_at: "2026-03-02 09:00:00" })])).toBe(false);
    expect(hasLiveRound([])).toBe(false);
  });

  it("the next round follows the largest round number, not the count", () => {
    expect(nextRoundNumber([])).toBe(1);
    expect(nextRoundNumber([round({ session_number: 4 }), round({ id: 2, session_number: 2 })])).toBe(5);
  });

  it.each([
    ['{"overall":4.25}', 4.25],
    ['{"overall":"3.5"}', 3.5],
    ['{"overall":null}', null],
    ['{"overall":"high"}', null],
    ['{"communication":4}', null],
    ["not json", null],
    ["", null],
  ])("the round score of %j is %j", (scores, expected) => {
    expect(roundScore(round({ final_scores_json: scores }))).toBe(expected);
  });

  it.each([
    [{ is_archived: true, status: "rejected" }, [], "archived"],
    [{ status: "rejected" }, [round({ status: "in_progress", completed_at: "" })], "rejected"],
    [{}, [round({ status: "in_progress", completed_at: "" })], "inProgress"],
    [{}, [round()], "completed"],
    [{}, [], "active"],
  ] as const)("status of %j with rounds %j is %s", (overrides, sessions, key) => {
    expect(candidateStatusKey(candidate(overrides), [...sessions])).toBe(key);
  });

  it("only the round's interviewer or an admin runs it", () => {
    const running = round({ interviewer_id: 5 });
    expect(runsRound(running, { id: 5, role: "interviewer" })).toBe(true);
    expect(runsRound(running, { id: 6, role: "interviewer" })).toBe(false);
    expect(runsRound(running, { id: 6, role: "hiring_manager" })).toBe(false);
    expect(runsRound(running, { id: 6, role: "admin" })).toBe(true);
  });

  it("counts hires over the completed, unarchived rounds only", () => {
    const sessions = [
      round({ id: 1, decision: "Strong Hire" }),
      round({ id: 2, decision: " yes " }),
      round({ id: 3, decision: "No Hire" }),
      round({ id: 4, decision: "Hire", archived_at: "2026-03-04 09:00:00" }),
      round({ id: 5, decision: "Hire", status: "in_progress", completed_at: "" }),
    ];
    expect(hireTally(sessions)).toEqual({ hires: 2, rounds: 3 });
  });

  it("a first round screens for 30 minutes, a later one is technical for 45", () => {
    expect(startRoundDefaults(candidate(), [], { name: "Ada" })).toEqual({
      sessionType: "screening",
      interviewer: "Ada",
      suggestionLanguage: "en",
      lengthMinutes: 30,
    });
    expect(startRoundDefaults(candidate({ preferred_language: "ar" }), [round()], { name: "Ada" })).toEqual({
      sessionType: "technical",
      interviewer: "Ada",
      suggestionLanguage: "ar",
      lengthMinutes: 45,
    });
    expect(startRoundDefaults(candidate({ preferred_language: "mixed" }), [], { name: "Ada" }).suggestionLanguage).toBe("en");
  });

  it.each([
    ["", null],
    ["   ", null],
    ["5.1", null],
    ["-1", null],
    ["abc", null],
    ["0", 0],
    ["5", 5],
    ["3.7", 3.7],
  ])("Your Input reads the score %j as %j", (entered, expected) => {
    expect(readInputScore(entered)).toBe(expected);
  });
});
