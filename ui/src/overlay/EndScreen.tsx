// What the overlay shows while the report is being written.
export function EndScreen({ errorText }: { errorText: string | null }) {
  return (
    <div className="ov-end">
      <h1 className="ov-title">Interview ended — generating report…</h1>
      <div className="ov-shimmer" />
      <p className="ov-muted">Scoring the transcript, checking resume claims, and saving the final report…</p>
      {errorText && <div className="ov-error">{errorText}</div>}
    </div>
  );
}
