import { describe, expect, it } from "vitest";
import { isRightToLeftLetter, textDirection } from "./textDirection";

// Lines as bilingual interviewers say and write them. Each is read on both
// page languages and under both tags, none of which may change its direction.
const RIGHT_TO_LEFT = [
  "Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.",
  "Kafka Connect ما اشتغلت عليه كثير بصراحة",
  "API الدفع يرجع timeout بعد ٣٠ ثانية، فنعيد المحاولة.",
  // Long Latin terms outweigh short Arabic words by letters, not by words.
  "الـ consumer group عندنا يسوي rebalance كل ما يطيح pod.",
  "استخدمنا Kafka Streams مع PostgreSQL و Redis لأن الأداء أفضل.",
  // A web address, an e-mail address and numbers are not words of either script.
  "راجع لوحة https://grafana.example.com/d/payments قبل الاجتماع الساعة 10:30.",
  "أرسل السيرة الذاتية إلى recruiting.team@paymentsplatform.example.com اليوم.",
  "الحقل `user_id` يجب أن يكون فريداً في جدول payments_v2.",
  "رقينا إلى الإصدار v2.3.1 ونسبة الأخطاء نزلت إلى 0.5%.",
  // A bracket before the first letter does not decide.
  "(Kafka) هو الأساس في النظام.",
  "Payments — يملك خبرة في أنظمة الدفع من البداية للنهاية.",
  "حدثني عن مشروعك الأخير",
  // Arabic sentences framed by their first word, most of their words Latin
  // product names, items after a label or a quote.
  "استخدمنا Spring Boot مع Spring Cloud Gateway و Redis Cluster و Elasticsearch.",
  "يستخدم React Native و Flutter.",
  "سوينا load testing بـ k6 ووصلنا 10k RPS بدون errors.",
  "نقاط القوة: Docker, CI/CD, monitoring",
  "عنده شهادة AWS Certified Solutions Architect – Associate.",
  'قال المدير: "we need this by Q3" ثم غادر.',
  'قال لي بالحرف: "we don\'t write tests because we move fast"',
  // Hebrew is written right to left too.
  "שלום abc",
  // Known limits: an English sentence that opens with a long Arabic name, and
  // a short English frame around a longer Arabic quote.
  "محمد بن عبدالله العتيبي led the design review.",
  'Quote from candidate: "أنا ما أحب الـ micromanagement أبداً"',
];
const LEFT_TO_RIGHT = [
  "Let's retry with the same مفتاح idempotency key.",
  "Strong on retries; ضعيف في Terraform.",
  "Call عبدالرحمن القحطاني on Sunday.",
  'She called it "مفتاح التكرار" twice.',
  "The candidate said (بالعربي) that the ledger is the source of truth.",
  "What if the payment call times out after the ledger write?",
  "Visit www.example.com/عربي or https://example.com/مفتاح/قيمة today.",
  "Tell me about your last project.",
  // English sentences that hold a long Arabic name or term.
  "Interview with عبدالرحمن بن محمد القحطاني went well.",
  "Interviewed by عبدالله بن سعيد الغامدي and Sarah.",
  "Asked about the مكافأة نهاية الخدمة policy.",
  "Offer approved by سلطان العتيبي yesterday.",
  "Panel: ريم الحربي and Tom Baker.",
  // Greek and Chinese letters read left to right.
  "Νίκος 王伟 مفتاح",
];
const EVERY_READING = (["en", "ar"] as const).flatMap((page) =>
  [undefined, null, "ar", "en", "mixed"].map((tag) => [page, tag] as const),
);

describe("textDirection", () => {
  it.each(RIGHT_TO_LEFT)("reads %j right to left, on either page and under any tag", (text) => {
    for (const [page, tag] of EVERY_READING) expect(textDirection(text, page, tag), `${page} page, tag ${tag}`).toBe("rtl");
  });

  it.each(LEFT_TO_RIGHT)("reads %j left to right, on either page and under any tag", (text) => {
    for (const [page, tag] of EVERY_READING) expect(textDirection(text, page, tag), `${page} page, tag ${tag}`).toBe("ltr");
  });

  // A line without a counted word: numbers, signs, addresses or nothing.
  it.each([
    ["12:30 — 5/5", "en", "ar", "rtl"],
    ["12:30 — 5/5", "ar", "en", "ltr"],
    ["٣٠ ٪ 0.5%", "ar", "mixed", "rtl"],
    ["٣٠ ٪ 0.5%", "en", "mixed", "ltr"],
    ["https://grafana.example.com/d/payments", "ar", undefined, "rtl"],
    ["(team@example.com)", "en", null, "ltr"],
    ["", "en", undefined, "ltr"],
    [null, "ar", null, "rtl"],
    [undefined, "en", "ar", "rtl"],
  ] as const)("reads %j on an %s page, tagged %s, as %s", (text, page, tag, expected) => {
    expect(textDirection(text, page, tag)).toBe(expected);
  });

  // Lines of Arabic and Latin words in the given numbers, opening with the given script.
  const wordsOf = (arabic: number, latin: number, opening: "ar" | "en") => {
    const words = [...Array<string>(arabic).fill("كلمة"), ...Array<string>(latin).fill("word")];
    return (opening === "ar" ? words : words.reverse()).join(" ");
  };
  it.each([
    // Fewer than 25 % Arabic reads left to right, whatever opens the line.
    [1, 4, "ar", "ltr"],
    // From 25 % to 55 %, both included, the opening word decides.
    [1, 3, "ar", "rtl"],
    [1, 3, "en", "ltr"],
    [11, 9, "en", "ltr"],
    [11, 9, "ar", "rtl"],
    // More than 55 % reads right to left, whatever opens the line.
    [14, 11, "en", "rtl"],
  ] as const)("reads %i Arabic and %i Latin words opening in %s as %s", (arabic, latin, opening, expected) => {
    for (const [page, tag] of EVERY_READING) expect(textDirection(wordsOf(arabic, latin, opening), page, tag)).toBe(expected);
  });

  it("tells letters of right-to-left scripts from everything else", () => {
    expect(["ع", "ש", "ܐ", "ހ", "ߊ"].map(isRightToLeftLetter)).toEqual([true, true, true, true, true]);
    // Latin and Greek letters, Arabic digits, marks and punctuation, a space.
    expect(["a", "Ω", "٣", "\u064E", "،", "\u05BE", " "].map(isRightToLeftLetter)).toEqual([
      false, false, false, false, false, false, false,
    ]);
  });
});
