// Holds the question a window is asking, if any, and draws it. One question is
// open at a time: a new one answers the one before as cancelled, and so does
// the window's page going away, so no caller waits for ever.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { ConfirmationDialog } from "./ConfirmationDialog";
import type { QuestionKey, QuestionValues } from "./confirmationTexts";
import { ConfirmationContext, type Confirmation } from "./useConfirmation";

interface OpenQuestion {
  id: number;
  question: QuestionKey;
  values: QuestionValues;
  initialAnswer: string | null;
  settle: (answer: string | null) => void;
}

const NO_VALUES: QuestionValues = {};

export function ConfirmationProvider({ children }: { children?: ReactNode }) {
  const [shown, setShown] = useState<OpenQuestion | null>(null);
  const open = useRef<OpenQuestion | null>(null);
  const nextId = useRef(1);

  const answer = useCallback((answered: string | null) => {
    const question = open.current;
    open.current = null;
    setShown(null);
    question?.settle(answered);
  }, []);

  const ask = useCallback(
    (question: QuestionKey, values: QuestionValues, initialAnswer: string | null) =>
      new Promise<string | null>((settle) => {
        open.current?.settle(null);
        open.current = { id: nextId.current++, question, values, initialAnswer, settle };
        setShown(open.current);
      }),
    [],
  );

  useEffect(() => () => open.current?.settle(null), []);

  const confirmation = useMemo<Confirmation>(
    () => ({
      confirm: async (question, values = NO_VALUES) => (await ask(question, values, null)) !== null,
      askForText: (question, initial, values = NO_VALUES) => ask(question, values, initial),
    }),
    [ask],
  );

  return (
    <ConfirmationContext.Provider value={confirmation}>
      {children}
      {shown && (
        <ConfirmationDialog
          key={shown.id}
          question={shown.question}
          values={shown.values}
          initialAnswer={shown.initialAnswer}
          onAnswer={answer}
        />
      )}
    </ConfirmationContext.Provider>
  );
}
