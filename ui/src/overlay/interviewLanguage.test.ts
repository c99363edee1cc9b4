import { beforeEach, describe, expect, it } from "vitest";
import { writeCandidateLanguage, writeRoleLanguage } from "../i18n";
import { displayLanguage, interviewLanguageOf } from "./interviewLanguage";
import { interviewContext } from "./testSupport";
import type { TranscriptEntry } from "./transcriptEntry";

describe("interviewLanguageOf", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["the context's own language", "ar", "en", "en", "ar"],
    ["the candidate's stored one when the context has none", "", "en", "ar", "en"],
    ["the role's stored one after that", "Arabic", null, "ar", "ar"],
    ["mixed when nothing usable is anywhere", "", null, null, "mixed"],
  ])("takes %s", (_, contextLanguage, candidate, role, expected) => {
    if (candidate) writeCandidateLanguage(7, candidate as "ar" | "en");
    if (role) writeRoleLanguage(3, role as "ar" | "en");
    expect(interviewLanguageOf(interviewContext({ interview_language: contextLanguage, candidate_id: 7, role_id: 3 }))).toBe(expected);
  });

  it("is mixed without a context", () => {
    expect(interviewLanguageOf(null)).toBe("mixed");
  });
});

describe("displayLanguage", () => {
  const NOW = 100_000;
  const said = (text: string, agoMs: number, language: "ar" | "en" = "en"): TranscriptEntry => ({
    text,
    at: NOW - agoMs,
    language,
    speaker: "candidate",
  });
  it.each<[string, TranscriptEntry[], string]>([
    ["the interview's language with no transcript", [], "mixed"],
    ["what the last 30 s are written in", [said("hello there", 40000), said("مرحبا بكم في المقابلة", 1000, "ar")], "ar"],
    ["both scripts in the last 30 s", [said("we deploy every week", 5000), said("مرحبا بكم في المقابلة", 1000, "ar")], "mixed"],
    ["the last entry's language when nothing is recent", [said("مرحبا", 60000, "ar"), said("ok", 50000)], "en"],
    ["a line read back from the round", [said("مرحبا", NOW, "ar")], "ar"],
  ])("gives %s", (_, entries, expected) => {
    expect(displayLanguage(entries, "mixed", NOW)).toBe(expected);
  });
});
