import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { LanguageProvider, PAGE_LANGUAGE_KEY } from "../../i18n";
import { directionRunsOf, LEFT_TO_RIGHT } from "../../test/directionRuns";
import { openConfirmation } from "../../test/confirmation";
import { ModalDialog } from "../ModalDialog";
import { ConfirmationProvider } from "./ConfirmationProvider";
import { CONFIRMATION_TEXTS, type QuestionKey, type QuestionValues } from "./confirmationTexts";
import { useConfirmation } from "./useConfirmation";

type Answer = boolean | string | null;

/** A button that asks `question` and keeps each answer it got. */
function AskButton({ question, values, initial, answers }: {
  question: QuestionKey;
  values?: QuestionValues;
  /** Asks for a line of text starting as this. */
  initial?: string;
  answers: Answer[];
}) {
  const { confirm, askForText } = useConfirmation();
  const ask = async () =>
    answers.push(initial === undefined ? await confirm(question, values) : await askForText(question, initial, values));
  return (
    <button type="button" onClick={() => void ask()}>
      Ask
    </button>
  );
}

function renderPage(content: ReactNode) {
  return render(
    <LanguageProvider>
      <ConfirmationProvider>{content}</ConfirmationProvider>
    </LanguageProvider>,
  );
}

const confirmation = () => openConfirmation()!;
const button = (name: string) => within(confirmation()).getByRole("button", { name });
const question = () => confirmation().querySelector("h2")!.textContent;

beforeEach(() => localStorage.clear());

describe("the page's confirmation", () => {
  type User = ReturnType<typeof userEvent.setup>;
  it.each([
    ["Confirm is clicked", true, (user: User) => user.click(button("Confirm"))],
    ["Cancel is clicked", false, (user: User) => user.click(button("Cancel"))],
    ["Escape is pressed", false, (user: User) => user.keyboard("{Escape}")],
    ["the dimmed layer around it is clicked", false, (user: User) =>
      user.click(document.querySelector(".quorel-confirmation-layer")!)],
    ["Enter is pressed on Confirm", true, (user: User) => user.keyboard("{Tab}{Enter}")],
    ["Space is pressed on Cancel", false, (user: User) => user.keyboard(" ")],
  ])("answers when %s with %s, closes and gives the focus back to the asking button", async (_, expected, answer) => {
    const answers: Answer[] = [];
    renderPage(<AskButton question="removeMember" values={{ name: "Omar" }} answers={answers} />);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Ask" }));
    expect(screen.getByRole("dialog", { name: "Remove Omar from the team?" })).toBe(confirmation());
    expect(document.activeElement).toBe(button("Cancel"));
    await answer(user);
    expect(answers).toEqual([expected]);
    expect(openConfirmation()).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Ask" }));
  });

  it("keeps Tab and Shift+Tab between its two buttons", async () => {
    renderPage(
      <>
        <button type="button">Behind</button>
        <AskButton question="clearNotes" answers={[]} />
      </>,
    );
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Ask" }));
    const focused = [];
    for (const key of ["{Tab}", "{Tab}", "{Shift>}{Tab}{/Shift}", "{Shift>}{Tab}{/Shift}"]) {
      await user.keyboard(key);
      focused.push(document.activeElement?.textContent);
    }
    expect(focused).toEqual(["Confirm", "Cancel", "Confirm", "Cancel"]);
  });

  describe("over another dialog", () => {
    /** Takes the list's rows away, as a reload under the open question would. */
    let emptyList: () => void = () => {};

    function ListDialog({ answers, onClose }: { answers: Answer[]; onClose: () => void }) {
      const [rows, setRows] = useState(["Sami"]);
      emptyList = () => setRows([]);
      const { confirm } = useConfirmation();
      const remove = async () => answers.push(await confirm("deleteArchivedCandidate", { name: "Sami" }));
      return (
        <ModalDialog title="Archived Candidates" onClose={onClose}>
          {rows.map((row) => (
            <button key={row} type="button" onClick={() => void remove()}>
              Delete {row}
            </button>
          ))}
        </ModalDialog>
      );
    }

    function Page({ answers }: { answers: Answer[] }) {
      const [open, setOpen] = useState(true);
      return open ? <ListDialog answers={answers} onClose={() => setOpen(false)} /> : <p>List closed</p>;
    }

    it("is drawn above it and takes the keys alone: Escape closes the confirmation, the next one the dialog", async () => {
      const answers: Answer[] = [];
      renderPage(<Page answers={answers} />);
      const user = userEvent.setup();
      await user.click(screen.getByRole("button", { name: "Delete Sami" }));
      const list = screen.getByRole("dialog", { name: "Archived Candidates" });
      expect(confirmation().compareDocumentPosition(list) & Node.DOCUMENT_POSITION_PRECEDING).toBeTruthy();

      await user.keyboard("{Tab}{Tab}{Tab}");
      expect(confirmation().contains(document.activeElement)).toBe(true);
      act(() => emptyList());
      await user.keyboard("{Escape}");
      expect(answers).toEqual([false]);
      expect(openConfirmation()).toBeNull();
      expect(screen.getByRole("dialog", { name: "Archived Candidates" })).toBe(list);
      // Its opener has gone: the dialog below has the focus, and its keys.
      expect(document.activeElement).toBe(list);
      await user.keyboard("{Escape}");
      expect(screen.getByText("List closed")).toBeTruthy();
    });
  });

  it("answers a question still open as cancelled when another is asked", async () => {
    const first: Answer[] = [];
    const second: Answer[] = [];
    renderPage(
      <>
        <AskButton question="clearNotes" answers={first} />
        <AskButton question="removeMember" values={{ name: "Omar" }} answers={second} />
      </>,
    );
    const [askFirst, askSecond] = screen.getAllByRole("button", { name: "Ask" });
    fireEvent.click(askFirst!);
    await act(async () => fireEvent.click(askSecond!));
    expect(first).toEqual([false]);
    expect(question()).toBe("Remove Omar from the team?");
    await userEvent.click(button("Confirm"));
    expect(second).toEqual([true]);
  });

  describe("with a line to fill in", () => {
    it.each([
      ["Enter in the line", "{Enter}", "2027-03-01"],
      ["Cancel", null, null],
    ])("answers %s with %j", async (_, key, expected) => {
      const answers: Answer[] = [];
      renderPage(<AskButton question="closingDate" initial="2027-01-31" answers={answers} />);
      const user = userEvent.setup();
      await user.click(screen.getByRole("button", { name: "Ask" }));
      const line = within(confirmation()).getByRole("textbox", { name: "Optional closing date (YYYY-MM-DD)" });
      expect(document.activeElement).toBe(line);
      expect(line).toHaveProperty("value", "2027-01-31");
      await user.clear(line);
      await user.type(line, "2027-03-01");
      if (key === null) await user.click(button("Cancel"));
      else await user.keyboard(key);
      expect(answers).toEqual([expected]);
    });
  });

  describe("on an Arabic page", () => {
    beforeEach(() => localStorage.setItem(PAGE_LANGUAGE_KEY, "ar"));
    afterEach(() => localStorage.clear());

    it.each([
      ["archiveCandidate", { name: "Sam Otieno" }, "هل تريد أرشفة Sam Otieno؟ يمكن استعادة المرشح لاحقًا.", "Sam Otieno"],
      ["closeRole", { title: "Backend Engineer (Payments) v2" }, "هل تريد إغلاق Backend Engineer (Payments) v2؟ ستصبح للقراءة فقط.",
        "Backend Engineer (Payments) v2"],
      ["endRoundEarly", { number: 12 }, "هل تريد إنهاء الجلسة ١٢ مبكرًا؟", null],
    ] as const)("asks %s in Arabic, right to left, with Latin names in their own order", async (key, values, text, latin) => {
      renderPage(<AskButton question={key} values={values} answers={[]} />);
      await userEvent.click(screen.getByRole("button", { name: "Ask" }));
      expect(question()).toBe(text);
      expect(getComputedStyle(confirmation()).direction).toBe("rtl");
      expect(document.documentElement.dir).toBe("rtl");
      if (latin !== null) expect(directionRunsOf(latin, confirmation())).toEqual([LEFT_TO_RIGHT]);
      expect(within(confirmation()).getAllByRole("button").map((b) => b.textContent)).toEqual(["إلغاء", "تأكيد"]);
    });
  });

  it.each(Object.keys(CONFIRMATION_TEXTS.en) as QuestionKey[])(
    "has an Arabic %s in Arabic script with the slots of the English one",
    (key) => {
      const slots = (text: string) => [...text.matchAll(/{{(\w+)}}/g)].map((match) => match[1]).sort();
      expect(slots(CONFIRMATION_TEXTS.ar[key])).toEqual(slots(CONFIRMATION_TEXTS.en[key]));
      expect(CONFIRMATION_TEXTS.ar[key]).toMatch(/[\u0600-\u06FF]/);
    },
  );
});
