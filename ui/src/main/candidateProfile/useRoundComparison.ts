// The rounds selected for comparison and the AI's reading of them. Every
// change of the selection supersedes the request in flight: a reply for an
// older selection is dropped.
import { useCallback, useRef, useState } from "react";
import { errorText, invoke } from "../../bridge";

export function useRoundComparison() {
  const [selected, setSelected] = useState<number[]>([]);
  const [insight, setInsight] = useState("");
  const [comparing, setComparing] = useState(false);
  const requests = useRef(0);

  const choose = useCallback(async (next: number[]) => {
    const ids = [...new Set(next)].sort((a, b) => a - b);
    const tag = ++requests.current;
    setSelected(ids);
    if (ids.length < 2) {
      setInsight("");
      setComparing(false);
      return;
    }
    setComparing(true);
    try {
      const text = await invoke<string>("compare_interview_sessions", { sessionIds: ids });
      if (tag === requests.current) setInsight(typeof text === "string" ? text : String(text ?? ""));
    } catch (reason) {
      if (tag === requests.current) setInsight(`Comparison unavailable: ${errorText(reason)}`);
    } finally {
      if (tag === requests.current) setComparing(false);
    }
  }, []);

  const toggle = useCallback(
    (sessionId: number) =>
      void choose(selected.includes(sessionId) ? selected.filter((id) => id !== sessionId) : [...selected, sessionId]),
    [choose, selected],
  );

  /** A round that was archived or restored leaves the selection. */
  const drop = useCallback(
    (sessionId: number) => {
      if (selected.includes(sessionId)) void choose(selected.filter((id) => id !== sessionId));
    },
    [choose, selected],
  );

  return { selected, insight, comparing, toggle, drop };
}

export type RoundComparisonState = ReturnType<typeof useRoundComparison>;
