// Replaces the whole window with a crash screen when drawing any part of the
// page throws, instead of leaving it blank.
import { Component, type ErrorInfo, type ReactNode } from "react";

interface State {
  error: Error | null;
}

export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: Error): State {
    return { error };
  }

  componentDidCatch(error: Error, info: ErrorInfo) {
    console.error("App crashed:", error, info.componentStack);
  }

  private reload = () => {
    this.setState({ error: null });
    window.location.hash = "#/dashboard";
    window.location.reload();
  };

  render() {
    if (!this.state.error) return this.props.children;
    return (
      <div
        role="alert"
        style={{ padding: 24, minHeight: "100vh", background: "#111", color: "#f5f5f5", fontFamily: "system-ui, sans-serif" }}
      >
        <h2 style={{ fontSize: 18 }}>Something went wrong</h2>
        <pre style={{ fontSize: 12, color: "#f88", whiteSpace: "pre-wrap" }}>{this.state.error.message}</pre>
        <button
          type="button"
          onClick={this.reload}
          style={{ padding: "10px 14px", border: "none", borderRadius: 8, background: "#2a56a8", color: "white", fontWeight: "bold" }}
        >
          Reload App
        </button>
      </div>
    );
  }
}
