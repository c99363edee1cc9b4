// The page's confirmation as a view test meets it: whether one is open, the
// question it asks, and an answer by a click on one of its buttons.
import { act, fireEvent, within } from "@testing-library/react";

export function openConfirmation(): HTMLElement | null {
  return document.querySelector<HTMLElement>(".quorel-confirmation");
}

/**
 * Answers the open confirmation with the button named `answer`, after typing
 * `typed` into its line when given; returns the question it asked.
 */
export async function answerConfirmation(answer: string, typed?: string): Promise<string> {
  const dialog = openConfirmation();
  if (!dialog) throw new Error("no confirmation is open");
  const question = dialog.querySelector("h2")!.textContent!;
  if (typed !== undefined) fireEvent.change(within(dialog).getByRole("textbox"), { target: { value: typed } });
  await act(async () => fireEvent.click(within(dialog).getByRole("button", { name: answer })));
  return question;
}
