// Whether the system asks for a dark colour scheme, as a value React can
// subscribe to. Without matchMedia (tests, very old engines) the system counts
// as light and never changes.

import { useSyncExternalStore } from "react";

export const DARK_SCHEME_QUERY = "(prefers-color-scheme: dark)";

function darkSchemeQuery(): MediaQueryList | null {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return null;
  return window.matchMedia(DARK_SCHEME_QUERY);
}

function subscribe(onChange: () => void): () => void {
  const query = darkSchemeQuery();
  if (!query) return () => {};
  // Engines from before MediaQueryList became an EventTarget only offer addListener.
  if (typeof query.addEventListener === "function") {
    query.addEventListener("change", onChange);
    return () => query.removeEventListener("change", onChange);
  }
  query.addListener(onChange);
  return () => query.removeListener(onChange);
}

function prefersDark(): boolean {
  return darkSchemeQuery()?.matches ?? false;
}

export function useSystemPrefersDark(): boolean {
  return useSyncExternalStore(subscribe, prefersDark, () => false);
}
