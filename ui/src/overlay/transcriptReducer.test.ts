import { describe, expect, it } from "vitest";
import { transcriptLines } from "./transcriptLines";
import { INITIAL_TRANSCRIPT, transcriptReducer, type TranscriptState } from "./transcriptReducer";
import type { Speaker, TranscriptEntry } from "./transcriptEntry";

const NOW = 1_000_000;

function words(n: number): string {
  return Array.from({ length: n }, (_, i) => `w${i}`).join(" ");
}

function entry(text: string, speaker: Speaker, agoMs: number): TranscriptEntry {
  return { text, at: NOW - agoMs, language: "en", speaker };
}

function state(entries: TranscriptEntry[], manual: Speaker = "interviewer", manualAgoMs = NOW): TranscriptState {
  return { entries, manualSpeaker: manual, manualSpeakerAt: NOW - manualAgoMs };
}

const result = (s: TranscriptState, text: string, now = NOW) => transcriptReducer(s, { type: "result", text }, now);

describe("transcriptReducer: which results become entries", () => {
  const base = "tell me about the last release";
  it.each([
    ["the same result delivered twice", [entry(base, "interviewer", 200)], base, 1],
    ["a result 9 characters longer than the last, within 3 s", [entry(base, "interviewer", 1000)], `${base} 12345678`, 1],
    ["a result 10 characters longer than the last", [entry(base, "interviewer", 1000)], `${base} 123456789`, 2],
    ["a beginning of the second-to-last entry", [entry(base, "interviewer", 1000), entry("ok", "candidate", 500)], "tell me about the last", 2],
    ["a beginning of an entry older than 3 s", [entry(base, "interviewer", 3000)], "tell me about the last", 2],
    ["the same text as an entry 4 s old", [entry(base, "interviewer", 4000)], base, 2],
    ["the same text as an older entry within 3 s, further back", [entry(base, "interviewer", 2500), entry("a", "candidate", 2000), entry("b", "interviewer", 1500)], base, 3],
    ["a whitespace-only result", [], "  \n\t ", 0],
  ])("%s", (_, entries, text, expected) => {
    expect(result(state(entries), text).entries).toHaveLength(expected);
  });

  it("trims the text and stamps the entry with the time it was appended", () => {
    expect(result(INITIAL_TRANSCRIPT, "  hello there \n").entries).toEqual([
      { text: "hello there", at: NOW, language: "en", speaker: "interviewer" },
    ]);
  });

  it("keeps a list it does not change, so nothing downstream sees a change", () => {
    const before = state([entry(base, "interviewer", 100)]);
    expect(result(before, base)).toBe(before);
  });
});

describe("transcriptReducer: who spoke", () => {
  const interviewerLast = [entry("so what did you build", "interviewer", 5000)];
  const candidateLast = [entry("I built the pipeline", "candidate", 5000)];
  it.each<[string, TranscriptEntry[], Speaker, number, string, Speaker]>([
    ["the first entry is the interviewer's", [], "candidate", NOW, "hello", "interviewer"],
    ["a manual choice 9 s old wins for the first entry", [], "candidate", 9000, "hello", "candidate"],
    ["a manual choice 9 s old wins over a long answer", interviewerLast, "interviewer", 9000, words(51), "interviewer"],
    ["a manual choice 11 s old no longer holds", interviewerLast, "interviewer", 11000, words(51), "candidate"],
    ["51 words after the interviewer are the candidate's", interviewerLast, "interviewer", NOW, words(51), "candidate"],
    ["50 words after the interviewer take the manual speaker", interviewerLast, "interviewer", NOW, words(50), "interviewer"],
    ["51 words ending in a question are not the candidate's", interviewerLast, "interviewer", NOW, `${words(51)}?`, "interviewer"],
    ["a 5-word reply after the candidate is the interviewer's", candidateLast, "candidate", NOW, words(5), "interviewer"],
    ["a 15-word question is the interviewer's", candidateLast, "candidate", NOW, `${words(15)}?`, "interviewer"],
    ["a 25-word question takes the manual speaker", interviewerLast, "candidate", NOW, `${words(25)}?`, "candidate"],
  ])("%s", (_, entries, manual, manualAgo, text, expected) => {
    expect(result(state(entries, manual, manualAgo), text).entries.at(-1)?.speaker).toBe(expected);
  });
});

describe("transcriptReducer: speaker choices", () => {
  it("re-marks only the last entry and remembers the choice", () => {
    const before = state([entry("a", "interviewer", 9000), entry("b", "interviewer", 8000)]);
    const after = transcriptReducer(before, { type: "mark-last", speaker: "candidate" }, NOW);
    expect(after.entries.map((e) => e.speaker)).toEqual(["interviewer", "candidate"]);
    expect(after.entries[1]).toMatchObject({ text: "b", at: NOW - 8000 });
    expect([after.manualSpeaker, after.manualSpeakerAt]).toEqual(["candidate", NOW]);
  });

  it("toggles the manual speaker without touching any entry", () => {
    const before = state([entry("a", "interviewer", 9000)]);
    const after = transcriptReducer(before, { type: "toggle-speaker" }, NOW);
    expect(after.entries).toBe(before.entries);
    expect([after.manualSpeaker, after.manualSpeakerAt]).toEqual(["candidate", NOW]);
  });
});

describe("transcriptReducer: lines read back from the round", () => {
  const stored = ["[interviewer][EN] Welcome", "[candidate][AR/EN] أهلا, thanks", "a note typed elsewhere"];

  it("puts the stored lines before what was said meanwhile and writes them back unchanged", () => {
    const meanwhile = result(INITIAL_TRANSCRIPT, "first new words");
    const seeded = transcriptReducer(meanwhile, { type: "seed", lines: stored }, NOW);
    expect(transcriptLines(seeded.entries)).toEqual([...stored, "[interviewer][EN] first new words"]);
  });

  it("never treats a stored line as a recent repeat", () => {
    const seeded = transcriptReducer(INITIAL_TRANSCRIPT, { type: "seed", lines: stored }, NOW);
    expect(result(seeded, "Welcome").entries.map((e) => e.text)).toEqual(["Welcome", "أهلا, thanks", "a note typed elsewhere", "Welcome"]);
  });

  it("writes a re-marked stored line with its new speaker word", () => {
    const seeded = transcriptReducer(INITIAL_TRANSCRIPT, { type: "seed", lines: stored }, NOW);
    const remarked = transcriptReducer(seeded, { type: "mark-last", speaker: "candidate" }, NOW);
    expect(transcriptLines(remarked.entries).at(-1)).toBe("[candidate][EN] a note typed elsewhere");
  });
});
