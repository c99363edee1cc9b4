import { describe, expect, it } from "vitest";
import { readCustomScores, withCustomScore } from "./customScores";
import { reportExportInput } from "./reportExportMapping";
import { reportPayload } from "./reportFixture";
import { interviewDateLine, initialDecisionChoice, isReportReadOnly, shareText } from "./reportFacts";
import { questionRows, questionScores, readFinalScores, readQuestionLog } from "./reportReading";
import { readMomentLine, readTranscriptLines, transcriptMoments } from "./transcriptMoments";

describe("the transcript line reader", () => {
  it.each([
    ["[candidate][AR] أبدأ بقياس الحمل", "ar", "أبدأ بقياس الحمل"],
    ["[interviewer][EN] How do you size a queue?", "en", "How do you size a queue?"],
    ["[candidate][AR/EN] I use Kafka لكل شيء", "mixed", "I use Kafka لكل شيء"],
    ["[candidate][AR/EN] only English words", "mixed", "only English words"],
    ["no tags at all", "en", "no tags at all"],
    ["بدون علامات", "ar", "بدون علامات"],
  ])("%s reads as %s", (line, language, text) => {
    expect(readMomentLine(line)).toEqual({ language, text });
  });

  it("lists moments with their tag and place among all lines, the search running over the stored line", () => {
    const lines = readTranscriptLines(reportPayload().session.transcript_json);
    expect(transcriptMoments(lines, [], "").map((m) => [m.tag, m.position, m.text])).toEqual([
      ["EN", 0, "How do you size a queue?"],
      ["AR", 1, "أبدأ بقياس الحمل"],
      ["EN", 2, "I suggest a bounded buffer"],
    ]);
    expect(transcriptMoments(lines, [], "  [AR] ").map((m) => m.position)).toEqual([1]);
  });

  it("marks a moment as suggestion context by the word or a suggested question's first 24 characters", () => {
    const log = readQuestionLog(JSON.stringify([{ text: "How do you size a queue? Think of bursts", status: "suggested" }]));
    const lines = readTranscriptLines(reportPayload().session.transcript_json);
    expect(transcriptMoments(lines, log, "").map((m) => m.suggestionContext)).toEqual([true, false, true]);
  });

  it("reads a transcript that is no array of lines as none", () => {
    for (const stored of ["", "not json", '{"0":"a"}', null]) expect(readTranscriptLines(stored)).toEqual([]);
  });
});

describe("custom category scores", () => {
  const stored = '[{"label":" Ownership ","score":"4","note":"panel"},{"label":"Bad","score":"high"},{"label":"  ","score":3}]';

  it("reads only entries with a label and a numeric score", () => {
    expect(readCustomScores(stored)).toEqual([{ label: "Ownership", score: 4, note: "panel" }]);
    expect(readCustomScores('{"label":"x","score":1}')).toEqual([]);
  });

  it.each([
    ["Leadership", "5.5"],
    ["Leadership", "0.5"],
    ["Leadership", ""],
    ["Leadership", "abc"],
    ["   ", "3"],
  ])("refuses label %j with value %j", (label, value) => {
    expect(withCustomScore(stored, label, value)).toBeNull();
  });

  it("appends an accepted score to what reads, leaving out what does not", () => {
    expect(JSON.parse(withCustomScore(stored, " Leadership ", "3.5")!)).toEqual([
      { label: "Ownership", score: 4, note: "panel" },
      { label: "Leadership", score: 3.5 },
    ]);
  });
});

// A round as the overlay stores it: the prepared question on the card first
// scored at 10:00:05, an own question asked at 10:00:20 and scored at 10:00:40.
const PREPARED = "How do you keep a suite from flaking?";
const OWN = "Tell me about a release you stopped.";
const T0 = Date.UTC(2026, 2, 1, 10, 0, 0) / 1000;
/** The log's time of an entry `seconds` after T0. */
const unix = (seconds: number) => String(T0 + seconds);
/** A rating saved `seconds` after T0, as the core lists it. */
const rating = (id: number, question_text: string, score: number, seconds: number) => ({
  id,
  question_text,
  score,
  asked_at: new Date((T0 + seconds) * 1000).toISOString().slice(0, 19).replace("T", " "),
});
const ownQuestionLog = JSON.stringify([{ text: OWN, status: "custom", at: unix(20), rationale: "", category: "" }]);

describe("question rows", () => {
  it("score only the fallback rows, a stored 0 reading as no score", () => {
    const scores = questionScores(readFinalScores('{"interviewer_question_scores":[0,5,2,"x"]}'));
    expect(scores).toEqual([null, 5, 2, null]);
    expect(questionRows([], scores, []).map((row) => [row.label, row.score])).toEqual([
      ["Question 1", null],
      ["Question 2", 5],
      ["Question 3", 2],
      ["Question 4", null],
    ]);
    const log = readQuestionLog(reportPayload().session.questions_asked_json);
    expect(questionRows(log, scores, [])).toEqual([
      { label: "How do you size a queue?", category: "Technical", score: null },
      { label: "Tell me about an outage", category: "", score: null },
    ]);
  });

  const asked = (text: string, at = "") => ({ text, status: "asked", category: "", at });
  const own = (text: string, at = "") => ({ text, status: "custom", category: "", at });
  const labelsAndScores = (rows: ReturnType<typeof questionRows>) => rows.map((row) => [row.label, row.score]);

  it.each([
    ["the same text", "How do you size a queue?", "How do you size a queue?", [["How do you size a queue?", 4]]],
    ["other spacing", "  How do you\n size  a queue? ", "How do you size a queue?", [["  How do you\n size  a queue? ", 4]]],
    ["other letter case", "how do you size a QUEUE?", "How do you size a queue?", [["how do you size a QUEUE?", 4]]],
    ["Arabic text", "كيف تحدد حجم الـ queue؟", "كيف تحدد حجم الـ queue؟", [["كيف تحدد حجم الـ queue؟", 4]]],
    // Another text is another question, scored but not logged: a row of its own.
    ["other punctuation", "How do you size a queue", "How do you size a queue?", [["How do you size a queue", null], ["How do you size a queue?", 4]]],
    ["another question", "How do you size a topic?", "How do you size a queue?", [["How do you size a topic?", null], ["How do you size a queue?", 4]]],
  ])("gives a logged question the rubric score filed under %s", (_, logged, rated, rows) => {
    expect(labelsAndScores(questionRows([asked(logged)], [5], [{ question_text: rated, score: 4 }]))).toEqual(rows);
  });

  it("gives each logged question its own latest rubric score, whatever the positional scores", () => {
    const log = [asked("Why Kafka?"), own("Tell me about an outage"), asked("Why Redis?"), asked("Why Go?")];
    const ratings = [
      { question_text: "Tell me about an outage", score: 2 },
      { question_text: "Why Kafka?", score: 5 },
      { question_text: "Tell me about an outage", score: 3 },
      // The core keeps 1 to 5; anything else names no score.
      { question_text: "Why Go?", score: 0 },
    ];
    expect(labelsAndScores(questionRows(log, [1, 1, 1, 1], ratings))).toEqual([
      ["Why Kafka?", 5],
      ["Tell me about an outage", 3],
      ["Why Redis?", null],
      ["Why Go?", null],
    ]);
  });

  it("shows a scored prepared question and a scored own question, in that order, each with its own score", () => {
    const stored = readFinalScores(JSON.stringify({ interviewer_question_scores: [4, 0, 0] }));
    const log = readQuestionLog(ownQuestionLog);
    const ratings = [rating(1, PREPARED, 4, 5), rating(2, OWN, 2, 40)];
    expect(questionRows(log, questionScores(stored), ratings)).toEqual([
      { label: PREPARED, category: "", score: 4 },
      { label: OWN, category: "", score: 2 },
    ]);
  });

  it.each([
    ["scored before the logged one was asked", [own(OWN, unix(20))], [rating(1, PREPARED, 4, 5)], [[PREPARED, 4], [OWN, null]]],
    ["scored after the logged one was asked", [own(OWN, unix(20))], [rating(1, PREPARED, 4, 30)], [[OWN, null], [PREPARED, 4]]],
    ["scored in the second another was asked", [own(OWN, unix(20))], [rating(1, PREPARED, 4, 20)], [[PREPARED, 4], [OWN, null]]],
    [
      "scored in the second the logged one was asked and scored, after its score",
      [own(OWN, unix(20))],
      [rating(1, OWN, 2, 20), rating(2, PREPARED, 4, 20)],
      [[OWN, 2], [PREPARED, 4]],
    ],
    [
      "scored in the second the logged one was asked, before its score",
      [own(OWN, unix(20))],
      [rating(1, PREPARED, 4, 20), rating(2, OWN, 2, 20)],
      [[PREPARED, 4], [OWN, 2]],
    ],
    [
      "scored between two logged questions",
      [asked("Why Kafka?", unix(10)), own(OWN, unix(50))],
      [rating(1, "Why Kafka?", 5, 15), rating(2, PREPARED, 3, 30)],
      [["Why Kafka?", 5], [PREPARED, 3], [OWN, null]],
    ],
    [
      "two scored, one of them again later in other letter case",
      [own(OWN, unix(20))],
      [rating(1, "Second?", 3, 10), rating(3, OWN, 2, 25), rating(2, "SECOND?", 5, 30)],
      [["Second?", 5], [OWN, 2]],
    ],
    ["scored with no time", [own(OWN, unix(20))], [{ question_text: PREPARED, score: 4 }], [[OWN, null], [PREPARED, 4]]],
    ["with nothing logged", [], [rating(2, "Second?", 3, 10), rating(1, PREPARED, 4, 30)], [["Second?", 3], [PREPARED, 4]]],
    ["given no score from 1 to 5", [own(OWN, unix(20))], [rating(1, PREPARED, 0, 5)], [[OWN, null]]],
  ])("gives a question scored but never logged a row: %s", (_, log, ratings, rows) => {
    expect(labelsAndScores(questionRows(log, [4, 0], ratings))).toEqual(rows);
  });

  // Each as a round's stored texts: final_scores_json, questions_asked_json and its ratings.
  it.each([
    ["positional scores alone", '{"interviewer_question_scores":[3,0]}', "[]", [], [["Question 1", 3], ["Question 2", null]]],
    ["no positional scores, nothing logged or rated", '{"overall":3}', "[]", [], []],
    ["no final scores at all", "", "", [], []],
    [
      "only suggestions never asked",
      '{"interviewer_question_scores":[0,4]}',
      '[{"text":"Why Kafka?","status":"skipped"},{"text":"Why Go?","status":"suggested"}]',
      [],
      [["Question 1", null], ["Question 2", 4]],
    ],
    [
      "a log with no times, and ratings of logged questions",
      '{"interviewer_question_scores":[1,1]}',
      '[{"text":"Why Kafka?","status":"asked"},{"text":"Tell me about an outage","status":"custom"}]',
      [{ question_text: "Why Kafka?", score: 5 }],
      [["Why Kafka?", 5], ["Tell me about an outage", null]],
    ],
    [
      "an own question's score in the first prepared question's place",
      '{"interviewer_question_scores":[2,0,0]}',
      ownQuestionLog,
      [rating(1, PREPARED, 4, 5), rating(2, OWN, 2, 40)],
      [[PREPARED, 4], [OWN, 2]],
    ],
    [
      "an own question's score in the place of a prepared question never scored",
      '{"interviewer_question_scores":[2,0,0]}',
      ownQuestionLog,
      [rating(1, OWN, 2, 40)],
      [[OWN, 2]],
    ],
  ])("reads a round stored with %s", (_, finalScores, log, ratings, rows) => {
    const scores = questionScores(readFinalScores(finalScores));
    expect(labelsAndScores(questionRows(readQuestionLog(log), scores, ratings))).toEqual(rows);
  });
});

describe("report facts", () => {
  it.each([
    ["neither interviewer nor admin", "active", { id: 5, role: "hiring_manager" }, true],
    ["its interviewer", "active", { id: 2, role: "interviewer" }, false],
    ["an admin", "active", { id: 1, role: "admin" }, false],
    ["its interviewer on a closed role", "closed", { id: 2, role: "interviewer" }, true],
    ["an admin on a deleted role", "deleted", { id: 1, role: "admin" }, true],
  ])("is read-only for %s: %s", (_, status, profile, readOnly) => {
    expect(isReportReadOnly(reportPayload({}, status), profile)).toBe(readOnly);
  });

  it.each([
    ["Strong Yes", "Strong Yes"],
    ["strong no", "Strong No"],
    ["Hire", "Yes"],
    ["", "Yes"],
    [null, "Yes"],
  ])("starts the decision choice for %j at %s", (stored, choice) => {
    expect(initialDecisionChoice(stored)).toBe(choice);
  });

  it("dates the round by its UTC completion time, else its creation", () => {
    const late = reportPayload().session;
    const expected = new Intl.DateTimeFormat("en-US", { year: "numeric", month: "long", day: "numeric" }).format(
      new Date(Date.UTC(2026, 2, 1, 23, 30)),
    );
    expect(interviewDateLine(late)).toBe(`${expected} | 42 min`);
    expect(interviewDateLine({ ...late, completed_at: "", created_at: "", duration_minutes: -3 })).toBe("— | 0 min");
    expect(interviewDateLine({ ...late, completed_at: "soon", duration_minutes: null })).toBe("soon | 0 min");
  });

  it("shares four lines, the overall as stored", () => {
    const payload = reportPayload({ decision: "" });
    expect(shareText(payload, 3.75, "quorel://x#/r")).toBe(
      "Sam Otieno — Platform Engineer report\nOverall: 3.75/5\nDecision: Pending\nquorel://x#/r",
    );
    expect(shareText({ ...payload, candidate: { ...payload.candidate, name: "" } }, undefined, "a").split("\n").slice(0, 2)).toEqual([
      "Candidate — Platform Engineer report",
      "Overall: —/5",
    ]);
  });
});

describe("the PDF record of a round", () => {
  it("comes from the AI's lists, never from scores paired with lines by position", () => {
    const payload = reportPayload();
    const custom = readCustomScores(payload.session.custom_category_scores_json);
    expect(reportExportInput(payload, custom, "Keep warm", [])).toEqual({
      candidateName: "Sam Otieno",
      roleTitle: "Platform Engineer",
      interviewDate: "2026-03-01 23:30:00",
      overallScore: 3.8,
      decision: "Yes",
      durationMinutes: 42.4,
      scores: [
        { category: "Technical Skills", score: 4, notes: "Solid on queues" },
        { category: "Communication", score: 3.5, notes: "" },
        { category: "Ownership", score: 4, notes: "from the panel" },
      ],
      aiSummary: "A careful engineer.",
      strengths: ["Incident handling", "Clear trade-offs"],
      weaknesses: ["Shallow on caching", "Clear trade-offs"],
      resumeVsReality: ["Claims Kafka at scale", "Shallow on caching"],
      keyQuestions: ["How do you size a queue?", "Tell me about an outage"],
      bestAnswers: ["Sized the queue from measured load", "Explained back-pressure"],
      concerns: ["Shallow on caching", "Clear trade-offs", "Claims Kafka at scale"],
      managerNotes: "Keep warm",
      interviewerNotes: [
        { role: "hiring manager", name: "Ivan", score: 3.8, recommendation: "Yes", notes: "Keep warm" },
      ],
      consolidated: {
        averageScore: 3.8,
        decisionAlignment: "Yes",
        commonThemes: ["Claims Kafka at scale", "Shallow on caching"],
        redFlags: ["Shallow on caching", "Clear trade-offs"],
        standoutStrengths: ["Incident handling", "Clear trade-offs"],
      },
    });
  });

  it("lists every question the round asked or scored as a key question, in that order", () => {
    const payload = reportPayload({ questions_asked_json: ownQuestionLog });
    const ratings = [rating(1, PREPARED, 4, 5), rating(2, OWN, 2, 40)];
    expect(reportExportInput(payload, [], "", ratings).keyQuestions).toEqual([PREPARED, OWN]);
    // A round with no ratings lists its logged questions alone, and none by number.
    expect(reportExportInput(payload, [], "", []).keyQuestions).toEqual([OWN]);
    expect(reportExportInput(reportPayload({ questions_asked_json: "[]" }), [], "", []).keyQuestions).toEqual([]);
  });

  it("falls back for a round with nothing stored", () => {
    const payload = reportPayload({
      final_scores_json: "broken",
      custom_category_scores_json: "",
      decision: null,
      interviewer_name: "",
      interviewer_type: null,
      ai_summary_text: "",
      transcript_summary: "",
      completed_at: null,
      created_at: 1_772_400_000,
    });
    const input = reportExportInput(payload, [{ label: "Leadership", score: 3.5 }], "", []);
    expect(input).toMatchObject({
      interviewDate: "1772400000",
      overallScore: null,
      decision: "Pending",
      scores: [{ category: "Leadership", score: 3.5, notes: "(added by manager)" }],
      bestAnswers: [],
      concerns: [],
      interviewerNotes: [{ role: "interviewer", name: "Unknown interviewer", score: null, recommendation: "Pending", notes: "No notes recorded." }],
    });
  });
});
