// What the overlay shows while the report is being written; a failure's text
// appears under it until Stop can be pressed again.
export function EndScreen({ errorText }: { errorText: string | null }) {
  return (
    <div className="ov-end" aria-live="polite">
      <h1 className="ov-title">Interview ended — generating report…</h1>
      <div className="ov-shimmer" aria-hidden="true" />
      <p className="ov-muted">Scoring the transcript, checking resume claims, and saving the final report…</p>
      {errorText && (
        <div className="quorel-floating-note ov-error" role="alert">
          {errorText}
        </div>
      )}
    </div>
  );
}
