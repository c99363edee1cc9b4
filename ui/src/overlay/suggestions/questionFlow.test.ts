import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { focusArea, preparedQuestionText } from "./currentQuestion";
import { elapsedMinutes } from "./elapsedMinutes";
import { questionCategory } from "./questionCategory";
import { BUSY_MESSAGE, REVISIONS, type Suggestion } from "./suggestion";
import { revisionText, suggestionErrorText, suggestionTimeLine } from "./suggestionTexts";
import { interviewContext, preparedQuestion } from "../testSupport";

// A zone far from UTC, so that reading the database's zone-less time as local
// time shows up as a wrong number of minutes.
beforeAll(() => {
  vi.stubEnv("TZ", "Asia/Tokyo");
});
afterAll(() => {
  vi.unstubAllEnvs();
});

describe("elapsedMinutes", () => {
  const now = Date.UTC(2026, 11, 12, 10, 30, 0);
  it.each([
    ["the database form, read as UTC", "2026-12-12 10:00:00", 30],
    ["surrounding spaces", "  2026-12-12 10:00:00 ", 30],
    ["ISO with Z", "2026-12-12T10:00:00Z", 30],
    ["ISO with an offset", "2026-12-12T12:15:00+02:00", 15],
    ["Unix seconds", String(Date.UTC(2026, 11, 12, 10, 29, 30) / 1000), 0.5],
    ["unreadable", "yesterday morning", 0],
    ["empty", "", 0],
    ["in the future", "2026-12-12 11:00:00", 0],
  ])("%s", (_, startedAt, minutes) => {
    expect(new Date(now).getTimezoneOffset()).not.toBe(0);
    expect(elapsedMinutes(startedAt, now)).toBeCloseTo(minutes, 6);
  });

  it("is 0 without a start time", () => {
    expect(elapsedMinutes(undefined, Date.now())).toBe(0);
  });
});

describe("questionCategory", () => {
  it.each([
    ["Screening", "", "Please introduce yourself", "Communication"],
    ["", "", "Tell me about ownership of a culture change", "Leadership"],
    ["behavioral", "", "A time you disagreed", "Culture Fit"],
    ["", "conflict resolution", "", "Culture Fit"],
    ["", "", "How would you DEBUG a memory leak?", "Problem Solving"],
    ["gap_probe", "algorithm design", "Walk me through it", "Problem Solving"],
    ["", "", "Explain how indexes work", "Technical"],
    ["", "", "", "Technical"],
  ])("%j %j %j gives %s", (category, focus, text, expected) => {
    expect(questionCategory(category, focus, text)).toBe(expected);
  });
});

describe("preparedQuestionText", () => {
  const both = preparedQuestion({ text_en: "Why Go?", text_ar: "لماذا Go؟" });
  const englishOnly = preparedQuestion({ text_en: "Why Go?", text_ar: "" });
  it.each([
    ["mixed, both texts: Arabic first", both, "mixed", "لماذا Go؟\nWhy Go?"],
    ["mixed, no Arabic text", englishOnly, "mixed", "Why Go?"],
    ["ar", both, "ar", "لماذا Go؟"],
    ["ar without an Arabic text", englishOnly, "ar", "Why Go?"],
    ["en", both, "en", "Why Go?"],
  ])("%s", (_, question, language, expected) => {
    expect(preparedQuestionText(question, language)).toBe(expected);
  });
});

describe("focusArea", () => {
  const context = interviewContext({
    role_profile: { ...interviewContext().role_profile, interview_focus_areas: ["System design", "APIs"] },
  });
  const shown = { focus_area: "Caching" } as Suggestion;
  it.each([
    ["the suggestion's first", shown, preparedQuestion({ focus_area: "Queues" }), "Caching"],
    ["then the prepared question's", null, preparedQuestion({ focus_area: "Queues" }), "Queues"],
    ["then the role's first focus area", null, preparedQuestion(), "System design"],
  ])("%s", (_, suggestion, prepared, expected) => {
    expect(focusArea(suggestion, prepared, context)).toBe(expected);
  });

  it("is empty without anything to go on", () => {
    expect(focusArea(null, undefined, null)).toBe("");
  });
});

describe("revisionText", () => {
  const shorter = REVISIONS[0]!;
  it("sends the instruction, the question and the trimmed talk", () => {
    expect(revisionText(shorter, "Why did you pick Go?", "\n[candidate][EN] I like Go\n")).toBe(
      "[TRANSFORM: Make this question concise, under 10 words]\n" +
        "Current suggestion to revise:\n" +
        "Why did you pick Go?\n\n" +
        "[candidate][EN] I like Go",
    );
  });

  it("says there was no talk when the windows are silent", () => {
    expect(revisionText(shorter, "Why Go?", "  ")).toMatch(/Why Go\?\n\n\(no recent transcript\)$/);
  });
});

describe("suggestionErrorText", () => {
  it.each([
    ["429 in the text", "Chat service answered 429 Too Many Requests", BUSY_MESSAGE],
    ["rate limit in capitals", "RATE LIMIT reached for model", BUSY_MESSAGE],
    ["rate limit in an error object", new Error("Rate Limit"), BUSY_MESSAGE],
    ["another text as it is", "Chat service timed out", "Chat service timed out"],
    ["another error object's message", new Error("Permission denied"), "Permission denied"],
    ["anything else as text", 42, "42"],
  ])("%s", (_, reason, expected) => {
    expect(suggestionErrorText(reason)).toBe(expected);
  });
});

describe("suggestionTimeLine", () => {
  const base = { question: "q", exhausted: false } as Suggestion;
  it.each([
    ["phase and minutes", { phase: "about_candidate", minutes_remaining: 12.4, target_duration_minutes: 45 }, 30, "Phase: about candidate · 12 min left of 45"],
    ["a half rounds up", { phase: "core", minutes_remaining: 12.5, target_duration_minutes: 44.5 }, 30, "Phase: core · 13 min left of 45"],
    ["the context's target when the answer has none", { phase: "", minutes_remaining: 3, target_duration_minutes: 0 }, 40, "3 min left of 40"],
    ["30 when neither has one", { minutes_remaining: 3 }, undefined, "3 min left of 30"],
    ["phase alone", { phase: "closing" }, 45, "Phase: closing"],
    ["no timing at all", {}, 45, null],
  ])("%s", (_, fields, contextTarget, expected) => {
    expect(suggestionTimeLine({ ...base, ...fields }, contextTarget)).toBe(expected);
  });
});
