import { useEffect, useState } from "react";
import { invoke } from "./bridge";

type VersionState =
  | { status: "loading" }
  | { status: "ready"; version: string }
  | { status: "failed"; error: string };

export default function App() {
  const [state, setState] = useState<VersionState>({ status: "loading" });

  useEffect(() => {
    let live = true;
    invoke<string>("get_app_version", {}).then(
      (version) => {
        if (live) setState({ status: "ready", version });
      },
      (error: string) => {
        if (live) setState({ status: "failed", error });
      },
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main className="app">
      <h1>Quorel</h1>
      {state.status === "loading" && <p className="muted">Loading…</p>}
      {state.status === "ready" && (
        <p className="muted">
          Version{" "}
          <span id="app-version" data-testid="app-version">
            {state.version}
          </span>
        </p>
      )}
      {state.status === "failed" && (
        <p id="app-error" className="error" role="alert">
          {state.error}
        </p>
      )}
    </main>
  );
}
