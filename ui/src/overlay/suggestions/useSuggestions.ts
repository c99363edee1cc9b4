// The question flow of a running interview: the one current question, the AI
// suggestions (on request, every 30 s while live, and as revisions), and what
// the interviewer does with them, each choice written to the round's question
// log.
//
// At most one suggestion or revision request is open at a time. The guard is a
// ref set before the call goes out, not render state, so a button press, the
// keyboard shortcut and the automatic timer in the same tick cannot both pass
// it. Per-interview state resets when `base.contextArrivals` changes.
//
// After an own question the question card is scrolled into view and the
// screen's scrolling body (the card's nearest scrolling ancestor) to its top.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { errorText, invoke } from "../../bridge";
import type { OverlayBase } from "../overlayBase";
import type { InterviewContext, InterviewQuestion } from "../records";
import type { AddNote } from "../scoring/overlayNote";
import { currentQuestionText, defaultScoringCategory, focusArea } from "./currentQuestion";
import { elapsedMinutes } from "./elapsedMinutes";
import { questionCategory, type RubricCategory } from "./questionCategory";
import { questionHistoryGroups, type QuestionHistoryGroups } from "./questionHistoryGroups";
import { REVISIONS, type RevisionId, type Suggestion } from "./suggestion";
import { OPENING_TOPIC, ownQuestionTopic, revisionText, suggestionErrorText } from "./suggestionTexts";

const AUTOMATIC_INTERVAL_MS = 30_000;
const COOL_DOWN_MS = 5_000;
const SHORT_WINDOW_MS = 30_000;
const LONG_WINDOW_MS = 180_000;
const CONFIRMATION_MS = 1_800;

export interface SuggestionFlow {
  preparedQuestions: InterviewQuestion[];
  questionIndex: number;
  currentPrepared: InterviewQuestion | undefined;
  /** The taken suggestion or own question, else the prepared question in the interview language. */
  currentQuestionText: string;
  /** True after a suggestion was taken or an own question asked, until prev/next. */
  overrideSet: boolean;
  focusArea: string;
  topicLine: string;
  defaultCategory: RubricCategory;
  suggestion: Suggestion | null;
  loading: boolean;
  coolingDown: boolean;
  revisionInFlight: RevisionId | null;
  historyGroups: QuestionHistoryGroups;
  ownQuestionInput: string;
  setOwnQuestionInput: (text: string) => void;
  ownQuestionConfirmation: string;
  /** Attach to the question card, which an own question scrolls into view. */
  questionCardRef: RefObject<HTMLElement | null>;

  requestSuggestion: (forced?: boolean) => Promise<void>;
  nextSuggestion: () => Promise<void>;
  revise: (id: RevisionId) => Promise<void>;
  takeSuggestion: () => Promise<void>;
  skipSuggestion: () => Promise<void>;
  restoreSkipped: (text: string) => void;
  askOwnQuestion: () => Promise<void>;
  previousQuestion: () => void;
  nextQuestion: () => void;
  clearSuggestion: () => void;
}

/** The last 30 s of talk, else the last 180 s; "" when both are silent. */
export function recentTranscript(base: Pick<OverlayBase, "recentWindow">): string {
  const short = base.recentWindow(SHORT_WINDOW_MS);
  return short !== "" ? short : base.recentWindow(LONG_WINDOW_MS);
}

function suggestionArgs(context: InterviewContext, recent: string, now: number) {
  const company = (context.company_context ?? "").trim();
  return {
    sessionId: String(context.session_id),
    recentTranscript: recent,
    previousSessionsSummary: context.previous_sessions_summary || "",
    companyContext: company === "" ? null : company,
    elapsedMinutes: elapsedMinutes(context.started_at, now),
  };
}

export function useSuggestions(base: OverlayBase, addNote: AddNote): SuggestionFlow {
  const [questionIndex, setQuestionIndex] = useState(0);
  const [suggestion, setSuggestion] = useState<Suggestion | null>(null);
  const [loading, setLoading] = useState(false);
  const [coolingDown, setCoolingDownState] = useState(false);
  const [revisionInFlight, setRevisionInFlight] = useState<RevisionId | null>(null);
  const [override, setOverride] = useState<string | null>(null);
  const [topicLine, setTopicLine] = useState(OPENING_TOPIC);
  const [askedCategories, setAskedCategories] = useState<ReadonlyMap<string, RubricCategory>>(() => new Map());
  const [ownQuestionInput, setOwnQuestionInput] = useState("");
  const [ownQuestionConfirmation, setOwnQuestionConfirmation] = useState("");

  const requestInFlight = useRef(false);
  const coolingDownNow = useRef(false);
  const coolDownTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const confirmationTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const questionCardRef = useRef<HTMLElement | null>(null);
  const shownRound = useRef(base.context?.session_id);

  const context = base.context;
  const preparedQuestions = context?.questions ?? [];
  const currentPrepared = preparedQuestions[questionIndex];
  const questionText = currentQuestionText(override, currentPrepared, base.interviewLanguage);
  const focus = focusArea(suggestion, currentPrepared, context);

  function setCoolingDown(value: boolean) {
    coolingDownNow.current = value;
    setCoolingDownState(value);
  }

  function startCoolDown() {
    clearTimeout(coolDownTimer.current);
    coolDownTimer.current = setTimeout(() => setCoolingDown(false), COOL_DOWN_MS);
  }

  function cancelCoolDown() {
    clearTimeout(coolDownTimer.current);
    setCoolingDown(false);
  }

  // An answer for a round the overlay has since left is dropped.
  function applyAnswer(answer: Suggestion | null, askedFor: number) {
    if (!answer || shownRound.current !== askedFor) return;
    if (answer.current_topic) setTopicLine(answer.current_topic);
    if (answer.question) setSuggestion(answer);
  }

  // Clears only the suggestion the action was about; one that arrived while
  // the action's call was out replaces it and stays.
  function clearShown(shown: Suggestion) {
    setSuggestion((current) => (current === shown ? null : current));
  }

  async function requestSuggestion(forced = false) {
    if (!context || requestInFlight.current || (!forced && coolingDownNow.current)) return;
    const recent = recentTranscript(base);
    if (recent.trim() === "") {
      console.info("UI: Skipping AI suggestion — no recent transcript");
      return;
    }
    requestInFlight.current = true;
    setLoading(true);
    setCoolingDown(true);
    setRevisionInFlight(null);
    base.showError(null);
    console.info("UI: Requesting AI question suggestion…");
    try {
      applyAnswer(await invoke<Suggestion | null>("suggest_next_question", suggestionArgs(context, recent, Date.now())), context.session_id);
      await base.refreshQuestionHistory();
    } catch (reason) {
      console.error("UI: suggest_next_question failed", reason);
      base.showError(suggestionErrorText(reason));
    } finally {
      requestInFlight.current = false;
      setLoading(false);
      startCoolDown();
    }
  }

  async function nextSuggestion() {
    if (!context || requestInFlight.current) return;
    if (suggestion) {
      await invoke("update_question_status", {
        sessionId: String(context.session_id),
        questionText: suggestion.question,
        status: "ignored",
      }).catch(() => {});
    }
    cancelCoolDown();
    setSuggestion(null);
    await requestSuggestion(true);
  }

  async function revise(id: RevisionId) {
    const revision = REVISIONS.find((candidate) => candidate.id === id);
    if (!context || !suggestion || !revision || requestInFlight.current) return;
    const text = revisionText(revision, suggestion.question, recentTranscript(base));
    requestInFlight.current = true;
    setRevisionInFlight(id);
    setLoading(true);
    base.showError(null);
    try {
      applyAnswer(await invoke<Suggestion | null>("suggest_next_question", suggestionArgs(context, text, Date.now())), context.session_id);
      await base.refreshQuestionHistory();
    } catch (reason) {
      console.error("UI: transform suggestion failed", reason);
      base.showError(suggestionErrorText(reason));
    } finally {
      requestInFlight.current = false;
      setLoading(false);
      setRevisionInFlight(null);
    }
  }

  async function takeSuggestion() {
    const shown = suggestion;
    if (!context || !shown) return;
    addNote(shown.question, "auto", "Asked");
    try {
      await invoke("update_question_status", {
        sessionId: String(context.session_id),
        questionText: shown.question,
        status: "asked",
      });
    } catch (reason) {
      base.showError(errorText(reason));
      return;
    }
    const category = questionCategory(shown.category, shown.focus_area, shown.question);
    setAskedCategories((previous) => new Map(previous).set(shown.question, category));
    setOverride(shown.question);
    if (shown.current_topic) setTopicLine(shown.current_topic);
    clearShown(shown);
    await base.refreshQuestionHistory();
  }

  async function skipSuggestion() {
    const shown = suggestion;
    if (!context || !shown) return;
    try {
      await invoke("update_question_status", {
        sessionId: String(context.session_id),
        questionText: shown.question,
        status: "skipped",
      });
    } catch (reason) {
      base.showError(errorText(reason));
      return;
    }
    clearShown(shown);
    await base.refreshQuestionHistory();
  }

  function restoreSkipped(text: string) {
    setSuggestion({
      question: text,
      rationale: "Restored from skipped list",
      category: "gap_probe",
      current_topic: topicLine,
      exhausted: false,
      focus_area: focus,
      expected_answer_traits: [],
    });
  }

  async function askOwnQuestion() {
    const text = ownQuestionInput.trim();
    if (!context || text === "") return;
    try {
      await invoke("record_custom_question", { sessionId: String(context.session_id), questionText: text });
    } catch (reason) {
      base.showError(errorText(reason));
      return;
    }
    setOverride(text);
    setTopicLine(ownQuestionTopic(text));
    setOwnQuestionInput("");
    setSuggestion(null);
    addNote(text, "manual", "Asked (custom)");
    setOwnQuestionConfirmation("Set as current question");
    clearTimeout(confirmationTimer.current);
    confirmationTimer.current = setTimeout(() => setOwnQuestionConfirmation(""), CONFIRMATION_MS);
    bringQuestionCardIntoView(questionCardRef.current);
    await base.refreshQuestionHistory();
  }

  function moveQuestion(step: 1 | -1) {
    const count = preparedQuestions.length;
    if (count === 0) return;
    setQuestionIndex((index) => (index + step + count) % count);
    setOverride(null);
  }

  const previousContextArrivals = useRef(base.contextArrivals);
  useEffect(() => {
    if (previousContextArrivals.current === base.contextArrivals) return;
    previousContextArrivals.current = base.contextArrivals;
    setQuestionIndex(0);
    setSuggestion(null);
    setOverride(null);
    setTopicLine(OPENING_TOPIC);
  }, [base.contextArrivals]);

  // The timer calls whatever request function the newest render made, so it
  // always sees the newest context and suggestion.
  const latestRequest = useRef(requestSuggestion);
  useLayoutEffect(() => {
    latestRequest.current = requestSuggestion;
    shownRound.current = context?.session_id;
  });

  // Keyed on the round and the arrivals rather than the context object, so a
  // copy of the same context (its round number filled in) keeps the rhythm.
  const automatic = context !== null && base.listening && !base.muted;
  const sessionId = context?.session_id;
  useEffect(() => {
    if (!automatic) return;
    const timer = setInterval(() => void latestRequest.current(false), AUTOMATIC_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [automatic, sessionId, base.contextArrivals, base.listening, base.muted, coolingDown]);

  useEffect(
    () => () => {
      clearTimeout(coolDownTimer.current);
      clearTimeout(confirmationTimer.current);
    },
    [],
  );

  return {
    preparedQuestions,
    questionIndex,
    currentPrepared,
    currentQuestionText: questionText,
    overrideSet: override !== null,
    focusArea: focus,
    topicLine,
    defaultCategory: defaultScoringCategory(askedCategories, questionText, currentPrepared),
    suggestion,
    loading,
    coolingDown,
    revisionInFlight,
    historyGroups: questionHistoryGroups(base.questionHistory),
    ownQuestionInput,
    setOwnQuestionInput,
    ownQuestionConfirmation,
    questionCardRef,
    requestSuggestion,
    nextSuggestion,
    revise,
    takeSuggestion,
    skipSuggestion,
    restoreSkipped,
    askOwnQuestion,
    previousQuestion: () => moveQuestion(-1),
    nextQuestion: () => moveQuestion(1),
    clearSuggestion: () => setSuggestion(null),
  };
}

function bringQuestionCardIntoView(card: HTMLElement | null) {
  if (!card) return;
  card.scrollIntoView({ behavior: "smooth", block: "nearest" });
  const body = scrollingAncestor(card);
  if (body && typeof body.scrollTo === "function") body.scrollTo({ top: 0, behavior: "smooth" });
}

// The screen's body, which scrolls as a whole; found by its style so the card
// needs to know nothing of the screen around it.
function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === "auto" || overflow === "scroll") return node;
  }
  return null;
}
