// The page's only door to the native core. Everything else in the page talks
// to the core through these functions, never through window.__QUOREL_IPC__.

import { noteReply } from "./paintProbe";
import type { QuorelIpc } from "./quorel-ipc";

export interface BridgeEvent<T> {
  event: string;
  payload: T;
}

export const BRIDGE_MISSING = "Quorel bridge is not available";

function ipc(): QuorelIpc | undefined {
  return typeof window === "undefined" ? undefined : window.__QUOREL_IPC__;
}

/** Turns whatever a failed call produced into the text shown to the user. */
export function errorText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

/**
 * Runs a core command. Resolves with its value; rejects with a plain string
 * (never an Error) describing what went wrong.
 */
export async function invoke<T>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const bridge = ipc();
  if (!bridge) throw BRIDGE_MISSING;
  try {
    return (await bridge.invoke(cmd, args)) as T;
  } catch (reason) {
    throw errorText(reason);
  } finally {
    noteReply(cmd);
  }
}

/**
 * Subscribes to a core event. Returns the function that unsubscribes; outside
 * the app there are no events and the returned function does nothing.
 */
export function listen<T>(
  event: string,
  handler: (e: BridgeEvent<T>) => void,
): () => void {
  const bridge = ipc();
  if (!bridge) return () => {};
  return bridge.listen(event, handler as (e: BridgeEvent<unknown>) => void);
}

/** The DOM event through which the shell asks the page to store what it holds before its window closes. */
export const SAVE_REQUEST_EVENT = "quorel-save-request";

interface SaveRequest {
  waitUntil?: (saved: Promise<unknown>) => void;
}

/**
 * Runs `save` whenever the shell asks the page to store what it holds,
 * because its window is about to close; the window waits for the promise, a
 * short while at most. Returns the function that stops listening.
 */
export function onSaveRequest(save: () => Promise<void>): () => void {
  if (typeof window === "undefined") return () => {};
  const handler = (event: Event) => {
    const saved = save();
    (event as CustomEvent<SaveRequest | null>).detail?.waitUntil?.(saved);
  };
  window.addEventListener(SAVE_REQUEST_EVENT, handler);
  return () => window.removeEventListener(SAVE_REQUEST_EVENT, handler);
}

/** Which window this page is running in: "main" or "overlay". */
export function windowLabel(): string {
  try {
    const label = ipc()?.label;
    return typeof label === "string" && label !== "" ? label : "main";
  } catch {
    return "main";
  }
}

/**
 * Starts moving the window under the pointer, as a title bar would. WebKitGTK
 * has no draggable-region styling, so header areas call this on mouse down.
 */
export function startWindowDrag(): void {
  invoke("plugin:window|start_dragging").catch(() => {
    // Outside the app there is no window to move.
  });
}

/**
 * Tells the window the look the page has just applied, so that the window's
 * own background matches it now and from the first frame of its next opening.
 */
export function setWindowTheme(theme: "light" | "dark"): void {
  invoke("plugin:window|set_theme", { theme }).catch(() => {
    // Outside the app there is no window to paint.
  });
}
