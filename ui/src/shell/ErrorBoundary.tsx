// Replaces the whole window with a crash screen when drawing any part of the
// page throws, instead of leaving it blank. The crash screen is drawn in fixed
// colours that read in both looks; the stylesheet leaves it as it is.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { errorText } from "../bridge";
import { reloadPage } from "./reloadPage";

interface State {
  // Whatever was thrown: an Error, or the plain text a failed command rejects with.
  error: { thrown: unknown } | null;
}

// The production build of React throws its own errors as codes
// ("Minified React error #31; visit https://react.dev/errors/31?args[]=…").
const MINIFIED_REACT_ERROR = /^Minified React error #\d+/;

/**
 * The text the crash screen shows: the error's own message. Where React
 * wrapped an error in one of its coded errors, the wrapped error's message.
 */
export function crashMessage(thrown: unknown): string {
  if (thrown instanceof Error) {
    if (MINIFIED_REACT_ERROR.test(thrown.message) && thrown.cause !== undefined) return crashMessage(thrown.cause);
    return thrown.message;
  }
  if (typeof thrown === "object" && thrown !== null && "message" in thrown && typeof thrown.message === "string") {
    return thrown.message;
  }
  return errorText(thrown);
}

export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(thrown: unknown): State {
    return { error: { thrown } };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("App crashed:", error, info.componentStack);
  }

  private reload = () => {
    this.setState({ error: null });
    window.location.hash = "#/dashboard";
    reloadPage();
  };

  render() {
    if (!this.state.error) return this.props.children;
    return (
      <div
        role="alert"
        className="quorel-crash-screen"
        style={{ padding: 24, minHeight: "100vh", background: "#111", color: "#f5f5f5", fontFamily: "system-ui, sans-serif" }}
      >
        <h2 style={{ fontSize: 18, color: "#f5f5f5" }}>Something went wrong</h2>
        <pre style={{ fontSize: 12, color: "#f88", whiteSpace: "pre-wrap" }}>{crashMessage(this.state.error.thrown)}</pre>
        <button
          type="button"
          onClick={this.reload}
          style={{ padding: "10px 14px", border: "none", borderRadius: 8, background: "#2a56a8", color: "white",
            fontFamily: "inherit", fontWeight: "bold" }}
        >
          Reload App
        </button>
      </div>
    );
  }
}
