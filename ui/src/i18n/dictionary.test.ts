import { describe, expect, it } from "vitest";
import { TEXTS, TEXT_KEYS } from "./translate";
import { ARABIC } from "./texts.ar";
import { ENGLISH } from "./texts.en";

const ARABIC_LETTER = /[\u0600-\u06FF]/;

describe("the texts dictionary", () => {
  it("has the same 172 keys, in the same order, in English and Arabic", () => {
    expect(Object.keys(ENGLISH)).toHaveLength(172);
    expect(Object.keys(ARABIC)).toEqual(Object.keys(ENGLISH));
    expect(TEXT_KEYS).toEqual(Object.keys(ENGLISH));
    expect(Object.keys(TEXTS)).toEqual(["en", "ar"]);
  });

  it.each([
    ["English", ENGLISH],
    ["Arabic", ARABIC],
  ])("has a plain, non-empty %s text for every key", (_, table) => {
    for (const [key, text] of Object.entries(table)) {
      expect(text.trim(), key).not.toBe("");
      expect(text, key).not.toContain("{{");
      expect(text, key).toBe(text.trim());
    }
  });

  it.each([
    ["appName", "Quorel", "كوريل"],
    ["dashboardTitle", "QUOREL DASHBOARD", "لوحة تحكم كوريل"],
    ["back", "← Back", "رجوع →"],
    ["viewRole", "→ View Role", "عرض الوظيفة ←"],
    ["viewProfile", "View Profile →", "عرض الملف ←"],
    ["newRole", "New Role +", "+ وظيفة جديدة"],
    ["addCandidate", "+ Add Candidate", "+ إضافة مرشح"],
    ["exportCSV", "Export CSV", "تصدير CSV"],
    ["noData", "—", "—"],
    ["parseFailed", "Analysis pending - AI rate limit reached", "التحليل قيد الانتظار - تم تجاوز حد API"],
  ] as const)("gives %s as %j and %j", (key, english, arabic) => {
    expect(ENGLISH[key]).toBe(english);
    expect(ARABIC[key]).toBe(arabic);
  });

  // Texts whose exact characters are easy to get wrong: three full stops, not
  // an ellipsis; two keys sharing one text; a lower-case word.
  it.each([
    ["loading", "Loading..."],
    ["whisperToAI", "Whisper to AI..."],
    ["transcriptWillAppear", "Transcript will appear here when someone speaks..."],
    ["culture", "Culture Fit"],
    ["cultureFit", "Culture Fit"],
    ["resume", "Resume"],
    ["resumeAction", "Resume"],
    ["useSuggestion", "Use This"],
    ["noInterview", "Not interviewed"],
    ["recoverable", "recoverable"],
    ["scheduleFollowUp", "Schedule Follow-up"],
    ["closed", "CLOSED"],
  ] as const)("gives %s in English as %j", (key, english) => {
    expect(ENGLISH[key]).toBe(english);
  });

  it("translates every text except the dash into Arabic script", () => {
    const untranslated = TEXT_KEYS.filter((key) => key !== "noData" && !ARABIC_LETTER.test(ARABIC[key]));
    expect(untranslated).toEqual([]);
  });

  it("mirrors every arrow in Arabic", () => {
    const count = (text: string, arrow: string) => text.split(arrow).length - 1;
    for (const key of TEXT_KEYS) {
      expect(count(ARABIC[key], "←"), key).toBe(count(ENGLISH[key], "→"));
      expect(count(ARABIC[key], "→"), key).toBe(count(ENGLISH[key], "←"));
    }
  });

  it("puts the plus sign first in Arabic", () => {
    const withPlus = TEXT_KEYS.filter((key) => ENGLISH[key].includes("+"));
    expect(withPlus).toEqual(["newRole", "addCandidate"]);
    for (const key of withPlus) expect(ARABIC[key].startsWith("+ "), key).toBe(true);
  });
});
