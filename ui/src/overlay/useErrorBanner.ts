// The overlay's one error text. Every text set clears itself 5 s later, since
// the interviewer has no way to dismiss it during the interview.
import { useCallback, useEffect, useRef, useState } from "react";

const SHOWN_FOR_MS = 5000;

export function useErrorBanner(): [string | null, (text: string | null) => void] {
  const [text, setText] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const show = useCallback((next: string | null) => {
    clearTimeout(timer.current);
    setText(next);
    if (next !== null) timer.current = setTimeout(() => setText(null), SHOWN_FOR_MS);
  }, []);

  useEffect(() => () => clearTimeout(timer.current), []);
  return [text, show];
}
