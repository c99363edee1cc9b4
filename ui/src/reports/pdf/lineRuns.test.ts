import { describe, expect, it } from "vitest";
import { breakLine, type Direction, lineRuns } from "./lineRuns";

// A line's runs left to right as drawn: Latin text as it stands, a picture «…».
function drawn(text: string, direction: Direction): string[] {
  return lineRuns(text, direction).map((run) => (run.rtl ? `«${run.text}»` : run.text));
}

describe("the runs of a line, left to right", () => {
  it.each<[string, string, Direction, string[]]>([
    [
      "an English note keeps its Arabic words in place",
      "Strong on retries; ضعيف في Terraform.",
      "ltr",
      ["Strong on retries; ", "«ضعيف في»", " Terraform."],
    ],
    [
      "a Latin term that leads an Arabic line stands at its right, the full stop at its left",
      "Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.",
      "rtl",
      ["« هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.»", "Kafka"],
    ],
    [
      "two Latin terms in an Arabic line, its Arabic digits and comma in the pictures",
      "API الدفع يرجع timeout بعد ٣٠ ثانية، فنعيد المحاولة.",
      "rtl",
      ["« بعد ٣٠ ثانية، فنعيد المحاولة.»", "timeout", "« الدفع يرجع »", "API"],
    ],
    [
      "an Arabic line's full stop after a closing Latin word goes to the line's left end",
      "يملك خبرة في Kafka.",
      "rtl",
      ["«.»", "Kafka", "«يملك خبرة في »"],
    ],
    [
      "an English line's full stop after an Arabic word stays at its right end",
      "Let's retry with the same مفتاح.",
      "ltr",
      ["Let's retry with the same ", "«مفتاح»", "."],
    ],
    ["brackets around an Arabic word in an English line", "Lead (مهندس)", "ltr", ["Lead (", "«مهندس»", ")"]],
    ["an English line led by an Arabic word", "مفتاح idempotency key", "ltr", ["«مفتاح»", " idempotency key"]],
    [
      "brackets that follow a Latin word stay with it in an Arabic line",
      "مهندس جودة QA Lead (Payments)",
      "rtl",
      ["QA Lead (Payments)", "«مهندس جودة »"],
    ],
    [
      "brackets that follow an Arabic word read right to left around a Latin one",
      "مهندس (Lead)",
      "rtl",
      ["«)»", "Lead", "«مهندس (»"],
    ],
    ["a number reads with the letters before it", "كلمة10 كلمة11", "rtl", ["«كلمة10 كلمة11»"]],
    ["a number after a Latin word in an Arabic line stays with it", "الجولة Round 2 انتهت", "rtl", ["« انتهت»", "Round 2", "«الجولة »"]],
    ["a line with no letters reads in its own direction", "4.5 / 5", "ltr", ["4.5 / 5"]],
    ["a Latin accent goes with its letter", "Rene\u0301e ضعيف", "ltr", ["Rene\u0301e ", "«ضعيف»"]],
    ["an empty line has no runs", "", "rtl", []],
  ])("%s", (_, text, direction, expected) => {
    expect(drawn(text, direction)).toEqual(expected);
  });
});

describe("breaking a line", () => {
  // Ranges of the line as text, each fitting `room` characters.
  function broken(line: string, room: number): string[] {
    const characters = Array.from(line);
    return breakLine(characters, (start, end) => end - start <= room).map(([start, end]) => characters.slice(start, end).join(""));
  }

  it.each<[string, string, number, string[]]>([
    ["at the last space that fits, the space left out", "one two three four", 9, ["one two", "three", "four"]],
    ["a line that fits stays whole", "one two", 7, ["one two"]],
    ["spaces at either end and between lines are dropped", "  one   two  ", 5, ["one", "two"]],
    ["a word wider than the line is cut where it must be", "abcdefgh ij", 3, ["abc", "def", "gh", "ij"]],
    ["a blank line has no lines", "   ", 4, []],
  ])("%s", (_, line, room, expected) => {
    expect(broken(line, room)).toEqual(expected);
  });
});
