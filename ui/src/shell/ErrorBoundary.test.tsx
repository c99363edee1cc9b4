import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { crashMessage, ErrorBoundary } from "./ErrorBoundary";
import { reloadPage } from "./reloadPage";

vi.mock("./reloadPage", () => ({ reloadPage: vi.fn() }));

function Thrower({ value }: { value: unknown }): never {
  throw value;
}

function renderCrash(value: unknown) {
  return render(
    <ErrorBoundary>
      <Thrower value={value} />
    </ErrorBoundary>,
  );
}

const MINIFIED =
  "Minified React error #31; visit https://react.dev/errors/31?args[]=object%20with%20keys%20%7Bfirst%7D for the full message";

describe("ErrorBoundary", () => {
  // React and the boundary both report the crash on the console.
  let logged: MockInstance<typeof console.error>;
  beforeEach(() => {
    logged = vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => logged.mockRestore());

  it("shows the crash screen and reloads to the dashboard", () => {
    window.location.hash = "";
    renderCrash(new Error("the view broke"));
    expect(screen.getByText("Something went wrong")).toBeTruthy();
    expect(screen.getByText("the view broke")).toBeTruthy();
    expect(logged.mock.calls.some((call) => call[0] === "App crashed:")).toBe(true);
    fireEvent.click(screen.getByText("Reload App"));
    expect(window.location.hash).toBe("#/dashboard");
    expect(reloadPage).toHaveBeenCalled();
  });

  // A failed command rejects with plain text, which a view may throw as it is.
  it("shows a thrown text itself", () => {
    renderCrash("Candidate not found");
    expect(screen.getByRole("alert").querySelector("pre")!.textContent).toBe("Candidate not found");
  });
});

describe("crashMessage", () => {
  it.each([
    ["an error's message", new Error("the view broke"), "the view broke"],
    ["a thrown text", "DB lock poisoned", "DB lock poisoned"],
    ["an error-like object", { message: "Role not found" }, "Role not found"],
    ["a React code wrapping an error", new Error(MINIFIED, { cause: new Error("Role not found") }), "Role not found"],
    ["a React code wrapping a text", new Error(MINIFIED, { cause: "Role not found" }), "Role not found"],
    ["a React code with nothing better", new Error(MINIFIED), MINIFIED],
    ["an ordinary error keeping its cause to itself", new Error("Save failed", { cause: new Error("disk full") }), "Save failed"],
    ["anything else", 42, "42"],
  ])("shows %s", (_, thrown, shown) => {
    expect(crashMessage(thrown)).toBe(shown);
  });
});
