// The notes panel: the notes so far with their time and kind, Export and
// Clear, and the manual note input (Enter adds). A note reads in the direction
// of its own text, whatever the page's language; a note's fixed label
// ("Asked:") is English, outside that text, as the question card's "Testing:"
// line is.
//
// Props: `notes` from useNotes.
import { EnglishText, useLanguage } from "../../i18n";
import { noteBody, notesCountSuffix } from "./overlayNote";
import type { NotesState } from "./useNotes";
import "../suggestions/flowControls.css";
import "./scoring.css";

export function NotesPanel({ notes }: { notes: NotesState }) {
  const { t, formatNumber, directionOfText } = useLanguage();
  const none = notes.notes.length === 0;
  return (
    <section className="np-panel" aria-label={`${t("notes")}${notesCountSuffix(notes.notes.length, formatNumber)}`}>
      <div className="np-head">
        <h2 className="flow-heading">{t("notes")}</h2>
        <div className="np-tools">
          <button type="button" className="flow-button flow-small" disabled={none} onClick={notes.exportNotes}>
            Export
          </button>
          <button
            type="button"
            className="flow-button flow-small"
            disabled={none}
            onClick={() => void notes.clearNotes()}
          >
            Clear
          </button>
        </div>
      </div>
      {none ? (
        <p className="np-empty">
          <EnglishText>
            Notes appear automatically as the candidate speaks. You can also add manual observations below.
          </EnglishText>
        </p>
      ) : (
        <ul className="np-list">
          {notes.notes.map((note) => (
            <li key={note.id} className={`np-note np-${note.type}`}>
              <span className="np-meta">
                {note.timestamp} · {note.type}
              </span>
              <span className="np-text">
                {note.label === "" ? (
                  <bdi dir={directionOfText(note.text)}>{note.text}</bdi>
                ) : (
                  <EnglishText>
                    {`${note.label}: `}
                    <bdi dir={directionOfText(noteBody(note))}>{noteBody(note)}</bdi>
                  </EnglishText>
                )}
              </span>
            </li>
          ))}
        </ul>
      )}
      <div className="np-add">
        <input
          className="flow-input"
          type="text"
          dir="auto"
          aria-label="Manual note"
          placeholder="Add a manual note…"
          value={notes.noteInput}
          onChange={(event) => notes.setNoteInput(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              notes.addManualNote();
            }
          }}
        />
        <button
          type="button"
          className="flow-button flow-main"
          disabled={notes.noteInput.trim() === ""}
          onClick={notes.addManualNote}
        >
          Add
        </button>
      </div>
    </section>
  );
}
