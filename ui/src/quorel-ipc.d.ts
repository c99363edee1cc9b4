// Shape of the object the native shell injects before any page script runs.
// Only src/bridge.ts may use it.

export interface QuorelIpcEvent<T = unknown> {
  event: string;
  payload: T;
}

export interface QuorelIpc {
  /** "main" or "overlay". */
  readonly label: string;
  /** Resolves with the command's JSON value; rejects with its error text. */
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  /** Returns a function that removes the handler. */
  listen(event: string, handler: (e: QuorelIpcEvent) => void): () => void;
}

declare global {
  interface Window {
    __QUOREL_IPC__?: QuorelIpc;
  }
}
