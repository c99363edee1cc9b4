import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { HelpGuide } from "./HelpGuide";

function Harness({ open, language = "en", onClose = () => {} }: { open: boolean; language?: string; onClose?: () => void }) {
  return <HelpGuide open={open} onClose={onClose} language={language} />;
}

// The guide as the main view uses it: a control behind it and the button that opens it.
function Page() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <input aria-label="behind the guide" />
      <button type="button" onClick={() => setOpen(true)}>
        Help
      </button>
      <HelpGuide open={open} onClose={() => setOpen(false)} language="en" />
    </>
  );
}

function openFromPage() {
  render(<Page />);
  const opener = screen.getByText("Help");
  opener.focus();
  fireEvent.click(opener);
  return { opener, dialog: screen.getByRole("dialog") };
}

describe("HelpGuide", () => {
  it("keeps one section open at a time and remembers it while closed", () => {
    const { rerender, container } = render(<Harness open />);
    fireEvent.click(screen.getByText("Scoring & Rubrics"));
    fireEvent.click(screen.getByText("Interview Reports"));
    expect(screen.queryByText(/press 1-5 to score/)).toBeNull();
    expect(screen.getByText(/auto-generates a report/)).toBeTruthy();

    let closed = 0;
    rerender(<Harness open onClose={() => closed++} />);
    fireEvent.click(container.querySelector(".quorel-help-layer")!);
    expect(closed).toBe(1);
    rerender(<Harness open={false} />);
    expect(screen.queryByText("Help Guide")).toBeNull();
    rerender(<Harness open />);
    expect(screen.getByText(/auto-generates a report/)).toBeTruthy();

    fireEvent.click(screen.getByText("Interview Reports"));
    expect(screen.queryByText(/auto-generates a report/)).toBeNull();
  });

  it("speaks Arabic from right to left", () => {
    render(<Harness open language="ar" />);
    expect(screen.getByText("دليل المساعدة")).toBeTruthy();
    expect(screen.getByLabelText("إغلاق")).toBeTruthy();
    expect(screen.getByText(/بُنيَ لفِرق التوظيف السعودية/)).toBeTruthy();
    expect(screen.getByText("البدء").closest("[dir]")!.getAttribute("dir")).toBe("rtl");
  });

  it("scrolls an opened section into view", () => {
    const scrolled = vi.spyOn(Element.prototype, "scrollIntoView");
    render(<Harness open />);
    fireEvent.click(screen.getByText("Troubleshooting"));
    expect(scrolled).toHaveBeenCalledTimes(1);
    const section = scrolled.mock.contexts[0] as Element;
    expect(section.textContent).toContain("White screen?");
    expect(section.textContent).toContain("Troubleshooting");
    scrolled.mockRestore();
  });

  it("takes the focus, keeps Tab inside, closes on Escape and hands the focus back", () => {
    const { opener, dialog } = openFromPage();
    const close = screen.getByLabelText("Close");
    const lastSection = screen.getByText("Troubleshooting").closest("button")!;
    expect(document.activeElement).toBe(close);

    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(lastSection);
    fireEvent.keyDown(document.activeElement!, { key: "Tab" });
    expect(document.activeElement).toBe(close);

    // Focus that escaped (a click on the page behind) is brought back in.
    screen.getByLabelText("behind the guide").focus();
    fireEvent.keyDown(document.activeElement!, { key: "Tab" });
    expect(dialog.contains(document.activeElement)).toBe(true);

    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});
