import { act, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { ShellView } from "./useMainShell";
import { useViewScroll } from "./useViewScroll";

const ROW_PX = 100;
const BOX_PX = 500;

/** A content area of `rows` rows, 100 px each, in a 500 px box. */
function Content({ view, rows }: { view: ShellView; rows: number }) {
  const box = useViewScroll(view);
  return (
    <main ref={box}>
      {Array.from({ length: rows }, (_, row) => (
        <p key={row}>{row}</p>
      ))}
    </main>
  );
}

/**
 * jsdom lays nothing out; this does for the box what an engine would: its
 * offset stays within its rows' height, and is cut when the rows shrink.
 * Returns the layout pass to run after each change of the rows.
 */
function layOut(box: HTMLElement) {
  let top = 0;
  const limit = () => Math.max(0, box.children.length * ROW_PX - BOX_PX);
  Object.defineProperty(box, "scrollTop", {
    get: () => top,
    set: (value: number) => (top = Math.max(0, Math.min(value, limit()))),
  });
  return () => (top = Math.min(top, limit()));
}

function mount(view: ShellView, hash: string, rows = 30) {
  window.history.replaceState(null, "", hash);
  const shown = render(<Content view={view} rows={rows} />);
  const box = shown.container.querySelector("main")!;
  const layoutPass = layOut(box);
  return {
    box,
    show(next: ShellView, nextHash: string, nextRows = 30) {
      window.history.replaceState(null, "", nextHash);
      shown.rerender(<Content view={next} rows={nextRows} />);
      layoutPass();
    },
    scrollTo(top: number) {
      fireEvent.wheel(box);
      box.scrollTop = top;
      fireEvent.scroll(box);
    },
  };
}

afterEach(() => window.history.replaceState(null, "", window.location.pathname));

describe("the content area's offset", () => {
  // From a first view, each step scrolls the view it leaves (when given), opens the next and reads the offset.
  it.each([
    [
      "a role from the dashboard opens at its top, and the dashboard comes back where it was",
      ["list", "#/dashboard"],
      [
        [1800, "detail", "#/roles/7", 0],
        [null, "list", "#/dashboard", 1800],
      ],
    ],
    [
      "a candidate from a role opens at its top, and the role comes back where it was",
      ["detail", "#/roles/7"],
      [
        [700, "profile", "#/roles/7/candidates/3/profile", 0],
        [null, "detail", "#/roles/7", 700],
      ],
    ],
    [
      "the form opens at its top, and so does the role created from it",
      ["list", "#/dashboard"],
      [
        [1200, "form", "#/dashboard", 0],
        [765, "detail", "#/roles/9", 0],
      ],
    ],
    [
      "another candidate's profile opens at its top",
      ["profile", "#/roles/7/candidates/3/profile"],
      [[900, "profile", "#/roles/7/candidates/4/profile", 0]],
    ],
  ] as const)("%s", (_, [firstView, firstHash], steps) => {
    const area = mount(firstView, firstHash);
    for (const [scrolled, view, hash, expected] of steps) {
      if (scrolled !== null) area.scrollTo(scrolled);
      area.show(view, hash);
      expect(area.box.scrollTop, `${view} ${hash}`).toBe(expected);
    }
  });

  it("keeps the offset a view is left at by a click that comes before the engine's scroll event", () => {
    const area = mount("list", "#/dashboard");
    area.box.scrollTop = 1800;
    fireEvent.pointerDown(area.box);
    area.show("detail", "#/roles/7");
    area.show("list", "#/dashboard");
    expect(area.box.scrollTop).toBe(1800);
  });

  it("holds the old offset of a view that came back while its rows are built a chunk at a time from the top", async () => {
    const area = mount("list", "#/dashboard", 60);
    area.scrollTo(4200);
    area.show("detail", "#/roles/7");
    const offsets: number[] = [];
    for (const rows of [30, 40, 50, 60]) {
      await act(async () => area.show("list", "#/dashboard", rows));
      offsets.push(area.box.scrollTop);
    }
    expect(offsets).toEqual([2500, 3500, 4200, 4200]);
  });

  it("holds the old offset of a view that came back while it loads and reloads, until the user scrolls", async () => {
    const area = mount("list", "#/dashboard");
    area.scrollTo(1800);
    area.show("detail", "#/roles/7");
    // Back on the dashboard while it still says "Loading…"; then its rows arrive, go and come again.
    for (const rows of [1, 30, 1, 30]) {
      await act(async () => area.show("list", "#/dashboard", rows));
    }
    expect(area.box.scrollTop).toBe(1800);
    area.scrollTo(300);
    await act(async () => area.show("list", "#/dashboard", 31));
    expect(area.box.scrollTop).toBe(300);
  });
});
