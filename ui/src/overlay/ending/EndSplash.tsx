// What the overlay column shows while the interview ends: the report is being
// written; a failure's text appears under it until Stop can be pressed again.
//
// Props: `error`, the base's error banner text (null when none).
import "./ending.css";

export function EndSplash({ error }: { error: string | null }) {
  return (
    <section className="es-splash" aria-live="polite">
      <h1 className="es-title">Interview ended — generating report…</h1>
      <div className="es-placeholder" aria-hidden="true" />
      <p className="es-muted">Scoring the transcript, checking resume claims, and saving the final report…</p>
      {error && (
        <p className="es-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
