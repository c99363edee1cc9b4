import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { autoNoteTexts } from "./autoNotes";
import { makeNote, notesExportName, notesExportText } from "./overlayNote";

describe("autoNoteTexts", () => {
  it.each([
    ["javascript is no Java", "I write javascript every day", []],
    ["the bare word go", "We could go with go for that", ["Mentioned tools: Go"]],
    ["golang is not Go", "mostly golang these days", []],
    ["lower case, spelled and ordered as the list", "node first, then react", ["Mentioned tools: React, Node"]],
    ["a dotted name still names the tool", "node.js and AWS", ["Mentioned tools: Node, AWS"]],
    ["two claim phrases give one claim, the first pattern's", "I worked for 3 years there, 10 years of experience in all", ["Claimed: 10 years of experience"]],
    ["the second pattern alone", "I Worked  for 2 year on it", ["Claimed: Worked  for 2 year"]],
    ["claim before tools", "5 years experience with Rust and Docker", ["Claimed: 5 years experience", "Mentioned tools: Docker, Rust"]],
    ["Arabic digits are not digits here", "٥ years of experience", []],
    ["nothing to note", "Thanks, that is all", []],
  ])("%s", (_, text, expected) => {
    expect(autoNoteTexts(text)).toEqual(expected);
  });
});

describe("notes export", () => {
  beforeAll(() => {
    vi.stubEnv("TZ", "America/Los_Angeles");
  });
  afterAll(() => {
    vi.unstubAllEnvs();
  });

  it("names the file from the UTC time", () => {
    // 23:05:09 UTC is still the 12th in the UTC name, the 12th 15:05 locally.
    const now = new Date(Date.UTC(2026, 11, 12, 23, 5, 9));
    expect(now.getTimezoneOffset()).not.toBe(0);
    expect(notesExportName(now)).toBe("interview-notes-2026-12-12-23-05-09.txt");
  });

  it("writes one line per note with its local time and type", () => {
    const at = new Date(Date.UTC(2026, 11, 12, 23, 5, 9));
    const notes = [makeNote("  Strong on caching ", "manual", at)!, makeNote("Score 4/5 on: APIs", "score", at)!];
    const time = notes[0]!.timestamp;
    expect(time).toMatch(/03:05:09/);
    expect(notesExportText(notes)).toBe(`[${time}] MANUAL: Strong on caching\n[${time}] SCORE: Score 4/5 on: APIs`);
  });

  it("makes no note of a blank text", () => {
    expect(makeNote(" \n ", "manual", new Date())).toBeNull();
  });
});
