import { describe, expect, it } from "vitest";
import { modeLabel, roundNumber } from "./screenLabels";
import { interviewContext } from "./testSupport";

describe("screen labels", () => {
  it.each([
    ["recruiter", "", "Recruiter Screening"],
    ["hiring_manager", "", "Technical Deep-Dive"],
    ["interviewer", "", "Assigned Topic"],
    ["admin", "", "Admin Adaptive"],
    ["", "hiring_manager", "Technical Deep-Dive"],
    ["", "", "Assigned Topic"],
  ])("mode %j, interviewer type %j: %s", (question_mode, interviewer_type, label) => {
    expect(modeLabel(interviewContext({ question_mode, interviewer_type }))).toBe(label);
  });

  it.each([
    [0, 1],
    [2, 2],
  ])("round %i shows as %i", (session_number, shown) => {
    expect(roundNumber(interviewContext({ session_number }))).toBe(shown);
  });
});
