// What the overlay window shows until the interview views arrive: the running
// interview's candidate and role, kept current by "interview-context".
import { useEffect, useState } from "react";
import { invoke, listen } from "../bridge";
import { AppVersion } from "./AppVersion";
import { DragRegion } from "./DragRegion";

interface InterviewSummary {
  candidate_name: string;
  role_title: string;
}

export function OverlayPlaceholder() {
  const [interview, setInterview] = useState<InterviewSummary | null>(null);
  useEffect(() => {
    // A new window misses the first event, so it asks for the stored context too.
    invoke<InterviewSummary | null>("get_active_interview").then(setInterview, () => setInterview(null));
    return listen<InterviewSummary>("interview-context", (event) => setInterview(event.payload));
  }, []);
  return (
    <div className="quorel-overlay">
      <DragRegion className="quorel-overlay-header">
        <h1>Interview Overlay</h1>
      </DragRegion>
      <main className="quorel-content">
        {interview ? (
          <p id="overlay-interview">
            {interview.candidate_name} · {interview.role_title}
          </p>
        ) : (
          <p>No interview is running.</p>
        )}
        <AppVersion />
      </main>
    </div>
  );
}
