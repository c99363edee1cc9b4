import { describe, expect, it } from "vitest";
import { textDirection } from "./textDirection";

describe("textDirection", () => {
  it.each([
    // Latin terms leading or inside an Arabic sentence.
    ["Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.", "en", undefined, "rtl"],
    ["API الدفع يرجع timeout بعد ٣٠ ثانية، فنعيد المحاولة.", "en", "ar", "rtl"],
    ["Payments — يملك خبرة في أنظمة الدفع من البداية للنهاية.", "en", undefined, "rtl"],
    // Arabic words inside an English sentence, whatever the line is tagged.
    ["Let's retry with the same مفتاح idempotency key.", "ar", "ar", "ltr"],
    ["Strong on retries; ضعيف في Terraform.", "ar", undefined, "ltr"],
    // Pure lines.
    ["Tell me about your last project.", "ar", "ar", "ltr"],
    ["حدثني عن مشروعك الأخير", "en", "en", "rtl"],
    // A Hebrew letter counts with the Arabic ones; digits and marks count with neither.
    ["שלום abc", "en", undefined, "rtl"],
    ["٣٠ ثانية 12345", "en", undefined, "rtl"],
    // Ties, no letters included: the tag, else the page's language.
    ["abcd ابتث", "en", "ar", "rtl"],
    ["abcd ابتث", "ar", "en", "ltr"],
    ["abcd ابتث", "ar", "mixed", "rtl"],
    ["abcd ابتث", "en", "mixed", "ltr"],
    ["12:30 — 5/5", "ar", undefined, "rtl"],
    ["", "en", undefined, "ltr"],
    [null, "ar", null, "rtl"],
  ] as const)("reads %j on an %s page, tagged %s, as %s", (text, page, tag, expected) => {
    expect(textDirection(text, page, tag)).toBe(expected);
  });
});
