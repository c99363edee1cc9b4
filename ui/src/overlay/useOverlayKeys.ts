// The overlay's keys, on the whole window. Typing in a field is left alone, so
// letters and Tab work there as usual; while a dialog is open over the overlay
// (a confirmation), the keys are the dialog's. Command and Control count the
// same.
import { useEffect, useRef } from "react";
import { isModalDialogOpen } from "../shell/useModalDialog";

export interface OverlayKeyActions {
  requestSuggestion: () => void;
  toggleMute: () => void;
  markInterviewer: () => void;
  toggleSpeaker: () => void;
}

function isTyping(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target.isContentEditable ||
    target.closest("[contenteditable]:not([contenteditable='false'])") !== null
  );
}

export function useOverlayKeys(actions: OverlayKeyActions): void {
  const latest = useRef(actions);
  latest.current = actions;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isTyping(event.target) || isModalDialogOpen()) return;
      const key = event.key.toLowerCase();
      const modifier = event.metaKey || event.ctrlKey;
      const plain = !modifier && !event.altKey;
      let action: (() => void) | undefined;
      if (modifier && key === "s") action = latest.current.requestSuggestion;
      else if (modifier && key === "m") action = latest.current.toggleMute;
      else if (plain && key === "i") action = latest.current.markInterviewer;
      else if (plain && key === "tab") action = latest.current.toggleSpeaker;
      if (!action) return;
      event.preventDefault();
      action();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
