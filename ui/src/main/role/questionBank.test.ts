import { describe, expect, it } from "vitest";
import { roleRecord } from "../../test/roleRecord";
import { effectiveInterviewerRole, listedQuestionBank } from "./questionBank";

const bank = (...texts: string[]) => JSON.stringify(texts.map((text) => ({ category: "screening", text_en: text })));

// Each column holds a different question, so the listed one names its source.
const ROLE = roleRecord({
  recruiter_bank_json: bank("from recruiter"),
  interviewer_bank_json: bank("from interviewer"),
  hiring_manager_bank_json: bank("from hiring manager"),
  question_bank_json: bank("from general"),
  question_bank_cache_json: bank("from cache"),
});

describe("listedQuestionBank", () => {
  it.each([
    ["admin", "recruiter", "Recruiter Screening Bank", "from recruiter"],
    ["admin", "interviewer", "Assigned Topic Bank", "from interviewer"],
    ["admin", "hiring_manager", "Technical Deep-Dive Bank", "from hiring manager"],
    ["admin", "auto", "Technical Deep-Dive Bank", "from hiring manager"],
    // The mode is an administrator's alone; others always see their own bank.
    ["recruiter", "interviewer", "Recruiter Screening Bank", "from recruiter"],
    ["interviewer", "auto", "Assigned Topic Bank", "from interviewer"],
    ["hiring_manager", "recruiter", "Technical Deep-Dive Bank", "from hiring manager"],
  ])("a %s in mode %s sees the %s", (userRole, mode, label, question) => {
    const listed = listedQuestionBank(ROLE, effectiveInterviewerRole(userRole, mode));
    expect(listed).toEqual({ label, questions: [{ category: "screening", text_en: question }] });
  });

  it.each([
    ["an object with questions in the general bank", { question_bank_json: JSON.stringify({ questions: [{ category: "deep_dive", text_en: "Why Go?" }] }) }, ["Why Go?"]],
    ["only the cache", { question_bank_cache_json: bank("cached") }, ["cached"]],
    ["a blank general bank before the cache", { question_bank_json: "  ", question_bank_cache_json: bank("cached") }, ["cached"]],
    ["invalid JSON", { question_bank_json: "[{" }, []],
    ["an object without questions", { question_bank_json: '{"items": []}' }, []],
    ["a number", { question_bank_json: "12" }, []],
    ["nothing at all", {}, []],
    // A chosen bank that is not blank is the bank, even when it lists nothing.
    ["an empty chosen bank", { hiring_manager_bank_json: "[]", question_bank_json: bank("general") }, []],
  ])("falls back for an empty chosen bank: %s", (_, columns, questions) => {
    const listed = listedQuestionBank(roleRecord(columns), "hiring_manager");
    expect(listed.questions.map((question) => question.text_en)).toEqual(questions);
  });

  it("reads fields of the wrong kind as empty text and skips entries that are not questions", () => {
    const text = JSON.stringify([{ category: 3, text_en: "Plain" }, "loose", null, { text_en: ["x"] }]);
    expect(listedQuestionBank(roleRecord({ question_bank_json: text }), "recruiter").questions).toEqual([
      { category: "", text_en: "Plain" },
      { category: "", text_en: "" },
    ]);
  });
});
