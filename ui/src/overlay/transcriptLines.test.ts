import { describe, expect, it } from "vitest";
import { parseTranscriptLine, readTranscriptLine, storedTranscriptLines, transcriptLine } from "./transcriptLines";

describe("transcript lines", () => {
  it.each([
    ["an English answer", { text: "I led the team", speaker: "candidate", language: "en" }, "[candidate][EN] I led the team"],
    ["one Arabic letter among English words", { text: "we used ب in the schema", speaker: "interviewer", language: "ar" }, "[interviewer][AR] we used ب in the schema"],
    ["a line break inside the text", { text: "one\ntwo", speaker: "candidate", language: "en" }, "[candidate][EN] one\ntwo"],
  ] as const)("writes %s", (_, fields, line) => {
    expect(transcriptLine({ ...fields, at: 5 })).toBe(line);
  });

  it.each([
    ["[candidate][EN] I led the team", { text: "I led the team", speaker: "candidate", language: "en", at: 0 }],
    ["[interviewer][AR] مرحبا", { text: "مرحبا", speaker: "interviewer", language: "ar", at: 0 }],
    ["[candidate][AR/EN] نعم yes", { text: "نعم yes", speaker: "candidate", language: "ar", at: 0 }],
    ["[candidate][EN] one\ntwo", { text: "one\ntwo", speaker: "candidate", language: "en", at: 0 }],
  ])("reads %j back", (line, entry) => {
    expect(parseTranscriptLine(line)).toEqual(entry);
  });

  it.each(["plain words", "[Candidate][EN] capital speaker", "[candidate][FR] unknown tag", "[candidate][EN]no space", "[candidate][EN] ", ""])(
    "keeps %j, which is not in the format, as it is",
    (line) => {
      expect(parseTranscriptLine(line)).toBeNull();
      const kept = readTranscriptLine(line);
      expect(kept.text).toBe(line);
      expect(transcriptLine(kept)).toBe(line);
    },
  );

  it.each([
    ['["[candidate][EN] a","b"]', ["[candidate][EN] a", "b"]],
    ["[]", []],
    ["", []],
    ["not json", []],
    ['{"lines":["a"]}', []],
    ['["a",3,null]', ["a"]],
  ])("takes the lines of the stored transcript %j", (json, lines) => {
    expect(storedTranscriptLines(json)).toEqual(lines);
  });
});
