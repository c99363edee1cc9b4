import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { HelpGuide } from "./HelpGuide";

function Harness({ open, language = "en", onClose = () => {} }: { open: boolean; language?: string; onClose?: () => void }) {
  return <HelpGuide open={open} onClose={onClose} language={language} />;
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
});
