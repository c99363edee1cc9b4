// Shared by the theme suites: a controllable system colour scheme (jsdom has
// no matchMedia) and a clean document element between cases.

import { vi } from "vitest";
import { DARK_SCHEME_QUERY } from "./systemScheme";

export interface FakeSystemScheme {
  /** Flips the system scheme and notifies every watcher, as the engine would. */
  change(dark: boolean): void;
  watcherCount(): number;
}

export function installSystemScheme(dark: boolean): FakeSystemScheme {
  let prefersDark = dark;
  const watchers = new Set<EventListenerOrEventListenerObject>();
  vi.stubGlobal(
    "matchMedia",
    vi.fn((query: string) => ({
      media: query,
      get matches() {
        return query === DARK_SCHEME_QUERY && prefersDark;
      },
      onchange: null,
      addEventListener: (_type: string, listener: EventListenerOrEventListenerObject) =>
        watchers.add(listener),
      removeEventListener: (_type: string, listener: EventListenerOrEventListenerObject) =>
        watchers.delete(listener),
      addListener: () => {
        throw new Error("the deprecated addListener should not be used when addEventListener exists");
      },
      removeListener: () => {},
      dispatchEvent: () => true,
    })),
  );
  return {
    change(next) {
      prefersDark = next;
      const event = new Event("change");
      for (const watcher of [...watchers]) {
        if (typeof watcher === "function") watcher(event);
        else watcher.handleEvent(event);
      }
    },
    watcherCount: () => watchers.size,
  };
}

export function resetDocumentAndStorage(): void {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  window.localStorage.clear();
  const root = document.documentElement;
  root.removeAttribute("class");
  root.removeAttribute("data-theme");
  root.removeAttribute("style");
}
