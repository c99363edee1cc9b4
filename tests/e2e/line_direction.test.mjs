// Lines that mix Arabic and Latin words, drawn where the application draws
// them: an Arabic sentence full of Latin terms or holding a web address reads
// right to left with its first term at its right end, and an English sentence
// with an Arabic word or name reads left to right, whatever the page's
// language and the line's stored tag; a list item that reads right to left
// keeps its bullet beside it, and a mark of the expert analysis stands on the
// page's side of its item. Also what a score and the expert analysis's
// one-line summary and titles look like in every view that shows them. Four
// looks each, with screenshots.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, Key, until as driverUntil } from "selenium-webdriver";
import { closeAll, LOOKS, invokeFromPage, patience, restPointer, saveScreenshot, settle, showIn, switchToNewOverlay, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { bulletDistances, markPlaces } from "./list_bullets.mjs";
import { placeholderFits } from "./placeholder_fits.mjs";
import { startQuietSound } from "./quiet_sound.mjs";
import { seedQaLeadCandidate, transcribedRound } from "./qa_lead_candidate.mjs";
import { misplacedSentenceEnds, readInOrder, wordCentres } from "./reading_order.mjs";

// Each line, the words a reader meets in that order, and the direction it reads in.
const KAFKA = ["Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.", ["Kafka", "الخيار", "أبداً"], "rtl"];
const TIMEOUT = ["API الدفع يرجع timeout بعد ٣٠ ثانية، فنعيد المحاولة.", ["API", "timeout", "المحاولة"], "rtl"];
const RETRY = ["Let's retry with the same مفتاح idempotency key.", ["Let's", "مفتاح", "idempotency", "key"], "ltr"];
// Long Latin terms among short Arabic words: more letters are Latin, most words Arabic.
const CONSUMER = ["الـ consumer group عندنا يسوي rebalance كل ما يطيح pod.", ["الـ", "consumer", "عندنا", "rebalance", "pod"], "rtl"];
const STREAMS = ["استخدمنا Kafka Streams مع PostgreSQL و Redis لأن الأداء أفضل.",
  ["استخدمنا", "Kafka", "مع", "PostgreSQL", "Redis", "أفضل"], "rtl"];
const CALL = ["Call عبدالرحمن القحطاني on Sunday.", ["Call", "عبدالرحمن", "on", "Sunday"], "ltr"];
const DASHBOARD_LINK = ["راجع لوحة https://grafana.example.com/d/payments قبل الاجتماع الساعة 10:30.",
  ["راجع", "لوحة", "https", "قبل", "الساعة"], "rtl"];
// An Arabic sentence framed by its first word though most of its words are
// Latin names, and an English one that holds a long Arabic name.
const GATEWAY = ["استخدمنا Spring Boot مع Spring Cloud Gateway و Redis Cluster و Elasticsearch.",
  ["استخدمنا", "Spring", "مع", "Gateway", "Redis", "Elasticsearch"], "rtl"];
const INTERVIEWED = ["Interviewed by عبدالله بن سعيد الغامدي and Sarah.", ["Interviewed", "عبدالله", "and", "Sarah"], "ltr"];
const SPOKEN = [KAFKA, TIMEOUT, RETRY, CONSUMER, STREAMS, CALL, DASHBOARD_LINK, GATEWAY, INTERVIEWED];
// A name with a Latin title before it.
const ENGINEER = ["Eng. سارة عبدالله الحربي", ["Eng.", "سارة", "الحربي"], "rtl"];
const GAP = ["Kubernetes غير مثبت في الإنتاج", ["Kubernetes", "مثبت", "الإنتاج"], "rtl"];
const DNA_SUMMARY = "يملك خبرة في أنظمة الدفع من البداية للنهاية.";
// Titles of the expert analysis: an Arabic one full of Latin terms, an English
// one that holds an Arabic name.
const CACHE = ["يعني basically الـ cache invalidation هي أصعب شي.", ["يعني", "basically", "cache", "هي", "شي"], "rtl"];
const REFERENCE = ["Ref: Nasser Al-Qahtani (ناصر القحطاني), ex-Careem.", ["Ref", "Nasser", "ناصر", "ex-Careem"], "ltr"];
// What the expert analysis writes behind its English labels: Arabic lines full
// of Latin terms, which one or two more English words would tip over to left
// to right, Arabic lines that stay right to left anyway, and English lines
// that hold an Arabic phrase. Each with its label and where it is stored.
const LABELLED = [
  ["Risk", "قد يمل بسرعة لأن الـ scope أصغر من خبرته في Amazon Web Services سابقاً.", ["قد", "scope", "أصغر", "Amazon", "سابقاً"], "rtl"],
  ["Mitigation", "عطه tech lead role مع mentoring واضح.", ["عطه", "tech", "مع", "mentoring", "واضح"], "rtl"],
  ["Skeptical reading", "ذكر Kubernetes لكن ما عنده أي production incident موثق.", ["ذكر", "Kubernetes", "لكن", "production", "موثق"], "rtl"],
  ["Probe", "اسأله كيف يسوي rollback لـ deployment فاشل في Kubernetes؟", ["اسأله", "rollback", "deployment", "فاشل", "Kubernetes"], "rtl"],
  ["Skeptical reading", "كتب senior DevOps engineer بس الخبرة الفعلية سنتين.", ["كتب", "senior", "بس", "سنتين"], "rtl"],
  ["Probe", "وش سويت لما طاح الـ primary database في Black Friday؟", ["وش", "طاح", "primary", "في", "Black"], "rtl"],
  ["Risk", "خبرته في Django REST framework ما تعني إنه يعرف Spring Boot زين.", ["خبرته", "Django", "تعني", "Spring", "زين"], "rtl"],
  ["Probe", "كيف تعاملت مع memory leak في JVM؟", ["كيف", "memory", "في", "JVM"], "rtl"],
  ["Risk", "Strong on Django but never ran it behind a مزود دفع in production.", ["Strong", "Django", "never", "مزود", "production"], "ltr"],
  ["Probe", "Ask how he presented the تقرير الربع الأخير to the board.", ["Ask", "presented", "تقرير", "board"], "ltr"],
  ["Interview focus", 'سألته "why did you leave?" … قال إن الفريق كان toxic جداً.', ["سألته", "why", "قال", "toxic", "جداً"], "rtl"],
  ["Interview focus", "خله يشرح الـ on-call rotation في فريقه السابق.", ["خله", "on-call", "في", "السابق"], "rtl"],
  ["Interview focus", "Check the gap between 2019 and 2021 at شركة الاتصالات before the offer.", ["Check", "between", "شركة", "before", "offer"], "ltr"],
];
const labelled = (at) => LABELLED[at][1];
const where = (centres) => centres.map(({ x, y }) => `(${Math.round(x)}, ${Math.round(y)})`).join(", ");

describe("mixed lines in their own direction, and scores to one decimal", () => {
  let sound;
  let app;
  let role;
  let candidate;
  // A role whose one candidate has a scored round and its report.
  let payments;
  let engineer;
  let engineerRound;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    sound = await startQuietSound();
    app = await launchAgainstFakeAiService({
      env: sound.env,
      changes: {
        resumeAnalysis: {
          role_dna: { domain: "Payments", summary: DNA_SUMMARY, must_haves: [STREAMS[0]] },
          focus_areas: [KAFKA[0], "Mentoring"],
          interview_strategy: { confidence_level: "medium", focus_areas: [CALL[0]] },
          hidden_strengths: [{ strength: CACHE[0], evidence: TIMEOUT[0], value: "Knows audited releases" }],
          red_flags: [{ flag: REFERENCE[0], evidence: GAP[0], severity: "medium", actual_assessment: "Likely counts earlier tools." }],
          overqualification_check: {
            is_overqualified: true, reasoning: "Led platform teams twice this size.", risk: labelled(0), mitigation: labelled(1),
          },
          hard_skills_verified: [
            { skill: "Kubernetes", claimed_level: "expert", evidence_strength: "weak", evidence_quote: "Ran Kubernetes clusters",
              skeptical_reading: labelled(2), verification_question: labelled(3) },
            { skill: "DevOps", claimed_level: "senior", evidence_strength: "moderate", evidence_quote: "Senior DevOps engineer",
              skeptical_reading: labelled(4), verification_question: labelled(5) },
          ],
          transferable_skills: [
            { candidate_skill: "Django", role_requirement: "Spring Boot", transferability: "medium",
              reasoning: "Both are web frameworks.", risk: labelled(6), probe_question: labelled(7) },
            { candidate_skill: "Payments", role_requirement: "Billing", transferability: "high",
              reasoning: "The same money flows.", risk: labelled(8), probe_question: labelled(9) },
          ],
          gaps: [
            { gap: "Reason for leaving", role_importance: "important", recoverability: "high", interview_focus: labelled(10) },
            { gap: "On-call", role_importance: "important", recoverability: "high", interview_focus: labelled(11) },
            { gap: "Career gap", role_importance: "minor", recoverability: "high", interview_focus: labelled(12) },
          ],
        },
        report: { key_strengths: [KAFKA[0], RETRY[0]], key_weaknesses: [CONSUMER[0]], resume_vs_reality_gaps: [GAP[0]] },
      },
    });
    ({ role, candidate } = await seedQaLeadCandidate(invoke));
    await invoke("analyze_resume", { candidateId: String(candidate.id) });

    payments = await invoke("create_role", {
      input: { title: "Payments Platform", seniority: "Senior", jd_text: "Run payments.", primary_language: "en" },
    });
    engineer = await invoke("create_candidate", {
      input: { role_id: payments.id, name: ENGINEER[0], email: "", resume_text: "", resume_file_path: "" },
    });
    const { sessionId, lines } = await transcribedRound(invoke, engineer.id);
    engineerRound = sessionId;
    await invoke("save_rubric_score", { sessionId, questionText: "Why Kafka?", category: "Technical", score: 4, rationale: KAFKA[0] });
    await invoke("generate_interview_report", { sessionId: String(sessionId), transcript: lines.join("\n"), scores: [4] });
  });
  after(() => closeAll(app, sound));

  const show = (language, look, hash, ready) => showIn(app.driver, language, look, hash, ready);
  const textOf = (css) => app.driver.executeScript("return document.querySelector(arguments[0])?.textContent ?? ''", css);
  const directionOf = (css) =>
    app.driver.executeScript("return getComputedStyle(document.querySelector(arguments[0])).direction", css);
  const scrollTo = (css) =>
    app.driver.executeScript("document.querySelector(arguments[0]).scrollIntoView({ block: 'center' })", css);
  const settleAndSave = async (name) => {
    await restPointer(app.driver);
    await settle(app.driver);
    await saveScreenshot(app.driver, name);
  };
  // Scrolls the element that holds exactly `text`, under the element matching `css`, into the middle of the window.
  const scrollToText = (css, text) =>
    app.driver.executeScript(
      `const walker = document.createTreeWalker(document.querySelector(arguments[0]), NodeFilter.SHOW_TEXT);
       for (let node = walker.nextNode(); node; node = walker.nextNode()) {
         if (node.data === arguments[1]) return node.parentElement.scrollIntoView({ block: "center" });
       }
       throw new Error(JSON.stringify(arguments[1]) + " is not under " + arguments[0]);`,
      css,
      text,
    );
  const assertReadInOrder = async (css, [, words, direction], what) => {
    const centres = await wordCentres(app.driver, css, words);
    assert.ok(readInOrder(centres, direction), `${what} draws ${words.join(", ")} at ${where(centres)}`);
  };

  for (const [language, look] of LOOKS) {
    test(`the overlay's transcript and own question, page in ${language}, ${look}`, async () => {
      const { driver } = app;
      const other = await invoke("create_candidate", {
        input: { role_id: role.id, name: `Omar ${language} ${look}`, email: "", resume_text: "Payments.", resume_file_path: "" },
      });
      const context = await invoke("start_interview_session", { candidateId: other.id });
      await driver.executeScript(
        "localStorage.setItem('quorel-language', arguments[0]); localStorage.setItem('quorel:theme', arguments[1]);",
        language, look);
      const main = await switchToNewOverlay(driver, context);
      try {
        await until(async () => (await driver.executeScript(
          "return document.getElementById('overlay-title')?.textContent")) === `${other.name} · QA Lead`, "the round's context");
        const lines = SPOKEN;
        for (const [index, [line]] of lines.entries()) {
          await driver.executeScript("window.__QUOREL_DELIVER__('transcription-result', arguments[0])", line);
          await until(async () => (await driver.findElements(By.css(".ov-entry"))).length === index + 1, `line ${index + 1}`);
        }
        for (const [index, line] of lines.entries()) {
          const entry = `.ov-entry:nth-child(${index + 1})`;
          await assertReadInOrder(`${entry} .ov-bubble`, line, `the bubble of line ${index + 1}`);
          // Each holds an Arabic letter, so each is an Arabic item on the Arabic side.
          assert.equal(await directionOf(entry), "rtl", `the item of line ${index + 1} stays right to left`);
        }
        // The Latin term that opens an Arabic line stands at its right end.
        const [kafka, last] = await wordCentres(driver, ".ov-entry:nth-child(1) .ov-bubble", ["Kafka", "أبداً"]);
        assert.ok(Math.abs(kafka.y - last.y) <= 4 && kafka.x > last.x, `"Kafka" at ${where([kafka])}, "أبداً" at ${where([last])}`);
        // The English lines with an Arabic name end with their full stop on the right.
        for (const line of [CALL, INTERVIEWED]) {
          assert.deepEqual(await misplacedSentenceEnds(driver, `.ov-entry:nth-child(${lines.indexOf(line) + 1}) .ov-bubble`), []);
        }
        // Without a sound server the start fails, and the banner that says so lies over the top bar until it goes.
        await until(() => driver.executeScript(
          "return document.querySelector('.ov-status')?.dataset.status === 'live' || !!document.querySelector('.ov-error')"),
        "audio to start or fail");
        await until(() => driver.executeScript("return !document.querySelector('.ov-error')"), "the error banner to clear");
        await driver.executeScript("document.querySelector('.ov-transcript').scrollIntoView({ block: 'start' })");
        await settleAndSave(`line-direction-overlay-transcript-${language}-${look}`);

        assert.deepEqual(await placeholderFits(driver, ".oq-box [placeholder]"),
          { placeholder: "Type a custom question to ask the candidate...", wide: true, high: true });
        await driver.executeScript("document.querySelector('.oq-box').scrollIntoView({ block: 'center' })");
        await settleAndSave(`line-direction-overlay-own-question-${language}-${look}`);

        // Asked, it is noted after the fixed words "Asked (custom):", and still reads in its own direction.
        const [, own, ownWords, ownDirection] = LABELLED[7];
        await (await driver.findElement(By.css(".oq-input"))).sendKeys(own, Key.ENTER);
        await (await driver.findElement(By.xpath("//div[@class='ov-actions']/button[starts-with(normalize-space(.), '📝')]"))).click();
        const note = `Asked (custom): ${own}`;
        await until(() => driver.executeScript(
          "return [...document.querySelectorAll('.np-text')].some((text) => text.textContent === arguments[0])", note), "the note");
        const centres = await wordCentres(driver, ".np-text", ownWords, note);
        assert.ok(readInOrder(centres, ownDirection), `the note draws ${ownWords.join(", ")} at ${where(centres)}`);
        await driver.executeScript("document.querySelector('.np-list').scrollIntoView({ block: 'center' })");
        await settleAndSave(`line-direction-overlay-notes-${language}-${look}`);
      } finally {
        await driver.switchTo().window(main);
        await invokeFromPage(driver, "close_interview_overlay", { reportId: null });
        await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
      }
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the report view's moments, page in ${language}, ${look}`, async () => {
      const other = await invoke("create_candidate", {
        input: { role_id: role.id, name: `Huda ${language} ${look}`, email: "", resume_text: "", resume_file_path: "" },
      });
      // Stored as the overlay stores them: every line with an Arabic letter is tagged AR.
      const lines = SPOKEN;
      const { sessionId } = await transcribedRound(invoke, other.id,
        ["[interviewer][EN] What if the payment call times out?", ...lines.map(([line]) => `[candidate][AR] ${line}`)]);
      await show(language, look, `#/roles/${role.id}/candidates/${other.id}/sessions/${sessionId}/report`,
        ".quorel-report-moment[data-language='ar']");
      for (const [index, line] of lines.entries()) {
        const moment = `.quorel-report-moment:nth-of-type(${index + 2})`;
        await assertReadInOrder(`${moment} .quorel-report-text`, line, `moment ${index + 2}`);
        assert.equal(await directionOf(moment), "rtl", `the box of moment ${index + 2} stays right to left`);
      }
      const [first, term] = await wordCentres(app.driver, ".quorel-report-moment:nth-of-type(4) .quorel-report-text",
        ["Let's", "idempotency"]);
      assert.ok(first.x < term.x, `"Let's" at ${where([first])}, "idempotency" at ${where([term])}`);
      for (const line of [CALL, INTERVIEWED]) {
        assert.deepEqual(
          await misplacedSentenceEnds(app.driver, `.quorel-report-moment:nth-of-type(${lines.indexOf(line) + 2}) .quorel-report-text`), []);
      }
      await scrollTo(".quorel-report-moments");
      await settleAndSave(`line-direction-report-moments-${language}-${look}`);
      // The moments scroll in a box of their own; the later ones at its end.
      await app.driver.executeScript("const box = document.querySelector('.quorel-report-moments'); box.scrollTop = box.scrollHeight");
      await settleAndSave(`line-direction-report-later-moments-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the report view's lists keep each bullet beside its item, page in ${language}, ${look}`, async () => {
      await show(language, look, `#/roles/${payments.id}/candidates/${engineer.id}/sessions/${engineerRound}/report`,
        "[aria-label='AI Summary'] li");
      // Strengths, Weaknesses, Resume vs Reality.
      const list = (position) => `[aria-label='AI Summary'] > div:nth-of-type(${position}) ul`;
      const items = [[KAFKA, RETRY], [CONSUMER], [GAP]];
      for (const [at, lines] of items.entries()) {
        assert.deepEqual(await app.driver.executeScript(
          "return [...document.querySelector(arguments[0]).children].map((item) => item.textContent)", list(at + 1)),
        lines.map(([line]) => line));
        for (const [index, line] of lines.entries()) {
          await assertReadInOrder(`${list(at + 1)} > li:nth-child(${index + 1})`, line, `item ${index + 1} of list ${at + 1}`);
        }
      }
      await scrollTo(list(2));
      await restPointer(app.driver);
      // A bullet, a few pixels wide, stands a few pixels before its text.
      for (const { text, distance } of await bulletDistances(app.driver, "[aria-label='AI Summary'] li", ".quorel-report-card")) {
        assert.ok(distance !== null && distance <= 24, `the bullet of "${text}" reaches ${distance} px from its text`);
      }
      await settleAndSave(`line-direction-report-lists-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the role's strongest candidate and common gaps, and a score's rationale, page in ${language}, ${look}`, async () => {
      const { driver } = app;
      await show(language, look, `#/roles/${payments.id}`, ".quorel-role-figure");
      const figure = (position) => `.quorel-role-figure:nth-child(${position}) dd`;
      await until(async () => (await textOf(figure(3))) === GAP[0], "the role's common gaps");
      assert.equal(await textOf(figure(2)), ENGINEER[0]);
      await assertReadInOrder(figure(2), ENGINEER, "the strongest candidate");
      await assertReadInOrder(figure(3), GAP, "the common gaps");
      await scrollTo(".quorel-role-figures");
      await settleAndSave(`line-direction-role-figures-${language}-${look}`);

      await driver.findElement(By.xpath("//button[contains(., '📊')]")).click();
      await driver.wait(driverUntil.elementLocated(By.css(".quorel-compare-table")), patience);
      await driver.findElement(By.css(".quorel-compare-row .quorel-compare-actions button:last-child")).click();
      const rationale = ".quorel-compare-round__scores em";
      await driver.wait(driverUntil.elementLocated(By.css(rationale)), patience);
      assert.equal(await textOf(rationale), KAFKA[0]);
      await assertReadInOrder(rationale, KAFKA, "the score's rationale");
      await scrollTo(rationale);
      await settleAndSave(`line-direction-comparison-rationale-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the analysis chips of a candidate being added, page in ${language}, ${look}`, async () => {
      const { driver } = app;
      await show(language, look, `#/roles/${payments.id}`, ".quorel-role-action-bar .quorel-primary-btn");
      const add = await driver.findElement(By.css(".quorel-role-action-bar .quorel-primary-btn"));
      await driver.wait(driverUntil.elementIsEnabled(add), patience);
      await add.click();
      await driver.wait(driverUntil.elementLocated(By.css(".quorel-add-candidate")), patience);
      await driver.findElement(By.css(".quorel-add-candidate input:not([type])")).sendKeys(`Lina ${language} ${look}`);
      await driver.findElement(By.css(".quorel-add-candidate textarea")).sendKeys("Eight years of payment systems.");
      await driver.findElement(By.xpath("//button[normalize-space(.) = 'Parse & Analyze']")).click();
      const chip = ".quorel-add-candidate__chips:last-of-type li:first-child";
      await driver.wait(driverUntil.elementLocated(By.css(chip)), patience);
      assert.equal(await textOf(chip), KAFKA[0]);
      await assertReadInOrder(chip, KAFKA, "the focus area's chip");
      await scrollTo(".quorel-add-candidate__analysis");
      await settleAndSave(`line-direction-analysis-chips-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the expert analysis's summary, titles, quotes and marks, page in ${language}, ${look}`, async () => {
      await show(language, look, `#/roles/${role.id}/candidates/${candidate.id}/profile`, ".quorel-match-card__figure");
      assert.ok((await textOf(".quorel-match-card")).includes(`Payments — ${DNA_SUMMARY}`));
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-match-card"), []);
      await scrollTo(".quorel-match-card");
      await settleAndSave(`line-direction-expert-analysis-${language}-${look}`);

      // The hidden strength's and the red flag's titles, the strength's evidence and the flag's quote.
      for (const line of [CACHE, REFERENCE, TIMEOUT, GAP]) await assertReadInOrder(".quorel-analysis", line, `"${line[0]}"`);
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-analysis"), []);
      await scrollToText(".quorel-analysis", CACHE[0]);
      await settleAndSave(`line-direction-expert-analysis-titles-${language}-${look}`);

      // Must-haves, tools missing, focus areas and the interview strategy: each
      // mark before its item's text, on the page's side, whichever way the text reads.
      const side = language === "ar" ? "right" : "left";
      const marks = await markPlaces(app.driver, ".quorel-analysis-list > li");
      assert.equal(marks.length, 5);
      for (const { text, place, gap } of marks) {
        assert.ok(place === side && gap <= 24, `the mark of "${text}" stands ${gap} px ${place} of its text`);
      }
      await scrollTo(".quorel-analysis > .quorel-analysis-block:last-child");
      await settleAndSave(`line-direction-expert-analysis-marks-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`the expert analysis's labelled lines: the text in its own direction, the label on the page's side, page in ${language}, ${look}`, async () => {
      await show(language, look, `#/roles/${role.id}/candidates/${candidate.id}/profile`, ".quorel-match-card__figure");
      const textAstray = [];
      const labelAstray = [];
      for (const [label, line, words, direction] of LABELLED) {
        const [labelCentre, ...centres] = await wordCentres(app.driver, ".quorel-analysis p", [label, ...words], `${label}: ${line}`);
        if (!readInOrder(centres, direction)) textAstray.push(`${line} at ${where(centres)}`);
        // The label opens the line where the page starts its lines, before the text's first word.
        const [first] = centres;
        const onward = language === "ar" ? labelCentre.x > first.x : labelCentre.x < first.x;
        if (Math.abs(labelCentre.y - first.y) > 4 || !onward) labelAstray.push(`${label}: at ${where([labelCentre])}, "${words[0]}" at ${where([first])}`);
      }
      const count = LABELLED.length;
      assert.deepEqual({ textAstray, labelAstray }, { textAstray: [], labelAstray: [] },
        `${count - textAstray.length} of ${count} lines read in their own direction, ` +
        `${count - labelAstray.length} of ${count} labels open their line on the page's side`);
      assert.deepEqual(await misplacedSentenceEnds(app.driver, ".quorel-analysis"), []);
      await scrollToText(".quorel-analysis", labelled(6));
      await settleAndSave(`line-direction-expert-analysis-labels-${language}-${look}`);
      await scrollToText(".quorel-analysis", labelled(10));
      await settleAndSave(`line-direction-expert-analysis-gaps-${language}-${look}`);
    });
  }

  for (const [language, look] of LOOKS) {
    test(`a whole score keeps its decimal on the board, the cards, the strip and the hiring report, page in ${language}, ${look}`, async () => {
      const { driver } = app;
      const scored = await invoke("create_role", {
        input: { title: `Scores ${language} ${look}`, seniority: "Senior", jd_text: "Run payments.", primary_language: "en" },
      });
      const names = [`Rana ${language} ${look}`, `Sami ${language} ${look}`];
      for (const [name, score] of [[names[0], 4], [names[1], 3]]) {
        const added = await invoke("create_candidate", {
          input: { role_id: scored.id, name, email: "", resume_text: "", resume_file_path: "" },
        });
        // The board reads the round's overall score, the list the mean of its rubric scores.
        const { sessionId } = await transcribedRound(invoke, added.id);
        await invoke("save_rubric_score", { sessionId, questionText: "How do you retry?", category: "Technical", score });
        await invoke("submit_candidate_input", { input: { candidate_id: added.id, score, decision: "", notes: "" } });
      }
      const four = language === "ar" ? "٤٫٠/٥" : "4.0/5";
      const three = language === "ar" ? "٣٫٠/٥" : "3.0/5";
      const holdsBoth = (text) => text.includes(four) && text.includes(three);

      await show(language, look, `#/roles/${scored.id}`, ".quorel-candidate-card");
      await until(async () => holdsBoth(await textOf(".quorel-pipeline-board")), `the board's ${four} and ${three}`);
      await until(async () => holdsBoth(await textOf(".quorel-candidate-list")), `the cards' ${four} and ${three}`);
      await scrollTo(".quorel-pipeline-board");
      await settleAndSave(`line-direction-scores-board-${language}-${look}`);

      for (const name of names) await driver.findElement(By.css(`input[aria-label='Select ${name} for comparison']`)).click();
      await driver.findElement(By.xpath("//div[contains(@class,'quorel-candidate-list__controls')]/button")).click();
      await driver.wait(driverUntil.elementLocated(By.css(".quorel-quick-compare")), patience);
      assert.ok(holdsBoth(await textOf(".quorel-quick-compare")), `the strip reads "${await textOf(".quorel-quick-compare")}"`);
      await scrollTo(".quorel-quick-compare");
      await settleAndSave(`line-direction-scores-cards-${language}-${look}`);

      await driver.findElement(By.xpath("//div[contains(@class, 'quorel-role-action-bar')]/button[1]")).click();
      await driver.wait(driverUntil.elementLocated(By.css(".quorel-role-report__candidate")), patience);
      const report = await textOf("[role='dialog']");
      assert.ok(holdsBoth(report), `the hiring report reads "${report}"`);
      await settleAndSave(`line-direction-scores-hiring-report-${language}-${look}`);
    });
  }
});
