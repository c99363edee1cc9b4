import { describe, expect, it } from "vitest";
import { type Direction, LevelledLine } from "./lineOrder";
import { breakLine, holdsPicture, lineRuns, type Run, runsBetween } from "./lineRuns";

// A run as drawn: Helvetica text as it stands, a right-to-left picture «…»,
// a left-to-right picture ‹…›.
function shown({ text, rtl, picture }: Run): string {
  return picture ? (rtl ? `«${text}»` : `‹${text}›`) : text;
}

// A line's runs left to right as drawn.
function drawn(text: string, direction: Direction): string[] {
  return lineRuns(text, direction).map(shown);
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
      "two Latin terms in an Arabic line, its comma in a picture and its Arabic digits a left-to-right one",
      "API الدفع يرجع timeout بعد ٣٠ ثانية، فنعيد المحاولة.",
      "rtl",
      ["« ثانية، فنعيد المحاولة.»", "‹٣٠›", "« بعد »", "timeout", "« الدفع يرجع »", "API"],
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
    ["a number after Arabic letters stands on their left, as text", "كلمة10 كلمة11", "rtl", ["11", "« كلمة»", "10", "«كلمة»"]],
    ["a number after a Latin word in an Arabic line stays with it", "الجولة Round 2 انتهت", "rtl", ["« انتهت»", "Round 2", "«الجولة »"]],
    ["a line with no letters reads in its own direction", "4.5 / 5", "ltr", ["4.5 / 5"]],
    ["a Latin accent typed apart joins its letter, which Helvetica prints", "Rene\u0301e ضعيف", "ltr", ["Ren\u00E9e ", "«ضعيف»"]],
    ["an empty line has no runs", "", "rtl", []],
    // Words with letters Helvetica cannot print are pictures, whole, the space between two of them inside.
    ["a name beyond Helvetica is one picture in an English line", "Call Şükrü Yılmaz on Sunday.", "ltr", ["Call ", "‹Şükrü Yılmaz›", " on Sunday."]],
    ["only the word that needs it is a picture", "Antonín Dvořák", "ltr", ["Antonín ", "‹Dvořák›"]],
    ["Cyrillic, Greek and Chinese names are pictures", "Дмитрий Соколов, Νίκος, 王伟", "ltr", ["‹Дмитрий Соколов, Νίκος, 王伟›"]],
    ["Vietnamese keeps the words Helvetica has as text", "Nguyễn Văn An", "ltr", ["‹Nguyễn Văn›", " An"]],
    ["a Hebrew name reads right to left, as Arabic does", "Met נועה כהן today", "ltr", ["Met ", "«נועה כהן»", " today"]],
    [
      "signs beyond Helvetica are pictures in the line's order",
      "Latency ≤ 200 ms → مقبول ✓",
      "ltr",
      ["Latency ", "‹≤›", " 200 ms ", "‹→›", " ", "«مقبول»", " ", "‹✓›"],
    ],
    [
      "a Latin phrase of text and pictures keeps its own order in an Arabic line",
      "قال Şükrü Yılmaz said",
      "rtl",
      ["‹Şükrü Yılmaz›", " said", "«قال »"],
    ],
    ["quotes, dashes, the euro and the bullet stay text", "“Fine” — €5 • ok", "ltr", ["“Fine” — €5 • ok"]],
    // A number keeps its signs, as the page shows it.
    ["a percent sign stays at the end of its number in an Arabic line", "نسبة uptime 99.9% ممتازة", "rtl", ["« ممتازة»", "uptime 99.9%", "«نسبة »"]],
    ["a percent sign that ends an Arabic line stays with its number", "الحمل على CPU 85%", "rtl", ["CPU 85%", "«الحمل على »"]],
    // After Arabic letters a number is an Arabic number, which takes no sign to itself.
    ["a percent sign after a number that follows Arabic letters stands on its left", "نسبة الأخطاء 0.5%.", "rtl", ["«%.»", "0.5", "«نسبة الأخطاء »"]],
    ["a currency sign before a number that follows Arabic letters stands on its right", "كان €2.5M سنوياً", "rtl", ["« سنوياً»", "2.5M", "«كان €»"]],
    // A number and the Latin unit after it are one left-to-right word.
    [
      "a Latin unit stays on its number's right in an Arabic line",
      "الـ p99 وصل 800ms وقت الذروة",
      "rtl",
      ["« وقت الذروة»", "800ms", "« وصل »", "p99", "«الـ »"],
    ],
    ["a number and its unit that end an Arabic line stand at its left end", "وكان حجمه 4GB", "rtl", ["4GB", "«وكان حجمه »"]],
    ["a number after a Hebrew name in an English line stands on the name's left", "Met נועה 12 today", "ltr", ["Met 12", "«נועה »", " today"]],
    // Characters of two UTF-16 units are typed as themselves.
    ["an emoji between an Arabic and a Latin word reads with the line", "ممتاز 👍 Kafka", "rtl", ["Kafka", "«ممتاز 👍 »"]],
    ["a name in Adlam reads right to left", "Met 𞤀𞤣𞤢𞤥𞤢 today", "ltr", ["Met ", "«𞤀𞤣𞤢𞤥𞤢»", " today"]],
  ])("%s", (_, text, direction, expected) => {
    expect(drawn(text, direction)).toEqual(expected);
  });

  it.each([
    ["Calm under pressure — “steady”", false],
    ["Rene\u0301e", false],
    ["Şükrü", true],
    ["ضعيف", true],
    ["נועה", true],
    ["≤ 200 ms", true],
  ])("%j holds a picture: %s", (text, holds) => {
    expect(holdsPicture(text)).toBe(holds);
  });
});

describe("the runs of the parts of a broken line, each set as a line of its own", () => {
  it.each<[string, string, Direction, [number, number][], string[][]]>([
    [
      "each part of an Arabic line reads right to left",
      "قال Kafka Streams انتهى",
      "rtl",
      [
        [0, 9],
        [10, 23],
      ],
      [["Kafka", "«قال »"], ["« انتهى»", "Streams"]],
    ],
    [
      "a part after an emoji starts at its own first character",
      "👍 Kafka قال",
      "rtl",
      [
        [0, 1],
        [2, 7],
        [8, 11],
      ],
      [["«👍»"], ["Kafka"], ["«قال»"]],
    ],
    [
      "parts that start and end inside words keep the order the whole line gives them",
      "قال Kafka Streams انتهى",
      "rtl",
      [
        [2, 13],
        [6, 17],
      ],
      [["Kafka Str", "«ل »"], ["fka Streams"]],
    ],
    [
      "white space that ends a part of an Arabic line stands at the part's left end, not between its Latin words",
      "قال Kafka\u2003Streams انتهى",
      "rtl",
      [
        [0, 23],
        [0, 10],
        [4, 10],
      ],
      [["« انتهى»", "Kafka", "‹\u2003›", "Streams", "«قال »"], ["‹\u2003›", "Kafka", "«قال »"], ["‹\u2003›", "Kafka"]],
    ],
    [
      "an Arabic number after a Latin word stands after the Arabic word that follows it, and with the word in a part that ends with it",
      "abc١٢ مرحبا",
      "ltr",
      [
        [0, 11],
        [0, 5],
      ],
      [["abc", "« مرحبا»", "‹١٢›"], ["‹abc١٢›"]],
    ],
    [
      "a number after a Hebrew name keeps its place in a part of an English line",
      "Met נועה 12 today",
      "ltr",
      [
        [4, 11],
        [4, 17],
      ],
      [["12", "«נועה »"], ["12", "«נועה »", " today"]],
    ],
    [
      "Latin letters forced right to left in an English line read right to left",
      "Say \u202Eabc def\u202C now",
      "ltr",
      [[0, 17]],
      [["Say ", "‹\u202E›", "«abc def\u202C»", " now"]],
    ],
  ])("%s", (_, text, direction, parts, expected) => {
    const line = new LevelledLine(text, direction);
    expect(parts.map(([start, end]) => runsBetween(line, start, end).map(shown))).toEqual(expected);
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
