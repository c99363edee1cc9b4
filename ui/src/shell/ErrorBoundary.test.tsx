import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { ErrorBoundary } from "./ErrorBoundary";

function Broken(): never {
  throw new Error("the view broke");
}

describe("ErrorBoundary", () => {
  it("shows the crash screen and reloads to the dashboard", () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const reload = vi.fn();
    Object.defineProperty(window, "location", { value: { ...window.location, hash: "", reload }, writable: true });
    render(
      <ErrorBoundary>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByText("Something went wrong")).toBeTruthy();
    expect(screen.getByText("the view broke")).toBeTruthy();
    expect(logged.mock.calls.some((call) => call[0] === "App crashed:")).toBe(true);
    fireEvent.click(screen.getByText("Reload App"));
    expect(window.location.hash).toBe("#/dashboard");
    expect(reload).toHaveBeenCalled();
    logged.mockRestore();
  });
});
