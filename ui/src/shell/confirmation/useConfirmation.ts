// How a view asks before an action. The answer comes from the page's own
// dialog (ConfirmationProvider draws it), never from the web engine's.
import { createContext, useContext } from "react";
import type { QuestionKey, QuestionValues } from "./confirmationTexts";

export interface Confirmation {
  /** Asks `question`; true once the user confirms, false when they cancel. */
  confirm: (question: QuestionKey, values?: QuestionValues) => Promise<boolean>;
  /** Asks for a line of text that starts as `initial`; the text confirmed, or null when cancelled. */
  askForText: (question: QuestionKey, initial: string, values?: QuestionValues) => Promise<string | null>;
}

export const ConfirmationContext = createContext<Confirmation | null>(null);

export function useConfirmation(): Confirmation {
  const confirmation = useContext(ConfirmationContext);
  if (confirmation === null) throw new Error("useConfirmation is used outside a ConfirmationProvider");
  return confirmation;
}
