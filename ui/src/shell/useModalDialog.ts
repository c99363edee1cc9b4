// Keyboard behaviour of a modal dialog. While `open`: focus moves into the
// dialog, Tab and Shift+Tab cycle through its controls without reaching the
// page behind it, and Escape calls onClose. When it closes, focus returns to
// the element that had it before (the button that opened the dialog), or to
// the dialog below when that element is gone. A dialog opened over another
// (a confirmation over a list) takes the keys alone until it closes, so
// Escape closes the top one only.
import { useEffect, useRef, type RefObject } from "react";

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
].join(", ");

// The open dialogs, the top one last.
const openDialogs: HTMLElement[] = [];

/** Whether a modal dialog is open in this window: its keys are the dialog's then. */
export function isModalDialogOpen(): boolean {
  return openDialogs.length > 0;
}

function focusableIn(dialog: HTMLElement): HTMLElement[] {
  return Array.from(dialog.querySelectorAll<HTMLElement>(FOCUSABLE));
}

export function useModalDialog(open: boolean, dialogRef: RefObject<HTMLElement | null>, onClose: () => void) {
  // The latest close action, without restarting the effect when it changes.
  const closeRef = useRef(onClose);
  useEffect(() => {
    closeRef.current = onClose;
  }, [onClose]);

  useEffect(() => {
    const dialog = dialogRef.current;
    if (!open || !dialog) return;
    const active = document.activeElement;
    const opener = active instanceof HTMLElement && active !== document.body ? active : null;
    openDialogs.push(dialog);
    (focusableIn(dialog)[0] ?? dialog).focus();

    const onKeyDown = (event: KeyboardEvent) => {
      if (openDialogs.at(-1) !== dialog) return;
      if (event.key === "Escape") {
        event.preventDefault();
        closeRef.current();
        return;
      }
      if (event.key !== "Tab") return;
      const controls = focusableIn(dialog);
      const first = controls[0];
      const last = controls.at(-1);
      const active = document.activeElement;
      if (!first || !last) {
        event.preventDefault();
        dialog.focus();
      } else if (event.shiftKey && (active === first || !dialog.contains(active))) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && (active === last || !dialog.contains(active))) {
        event.preventDefault();
        first.focus();
      }
    };
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("keydown", onKeyDown);
      openDialogs.splice(openDialogs.lastIndexOf(dialog), 1);
      if (opener?.isConnected) opener.focus();
      else openDialogs.at(-1)?.focus();
    };
  }, [open, dialogRef]);
}
