// The interview notes: automatic ones from each new utterance, the score and
// question notes the other parts add, and the interviewer's own. Notes reset
// when `base.contextArrivals` changes (a new "interview-context"), not for the
// start call's context.
//
// Automatic notes run once per new last entry, told apart by its `at`, so a
// re-marked speaker or a re-render never repeats them. Lines read back from
// the stored round carry `at` 0 and are never noted: they were heard before.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../../bridge";
import { useConfirmation } from "../../shell/confirmation/useConfirmation";
import { saveTextDownload } from "../../shell/saveDownload";
import type { OverlayBase } from "../overlayBase";
import { autoNoteTexts } from "./autoNotes";
import { makeNote, notesExportName, notesExportText, type AddNote, type OverlayNote } from "./overlayNote";

export interface NotesState {
  notes: OverlayNote[];
  addNote: AddNote;
  noteInput: string;
  setNoteInput: (text: string) => void;
  addManualNote: () => void;
  /** Asks in the page's confirmation dialog first; clears the notes there were when it asked. */
  clearNotes: () => Promise<void>;
  /** A file that cannot be saved shows its reason in the error banner. */
  exportNotes: () => void;
}

export function useNotes(base: Pick<OverlayBase, "transcript" | "contextArrivals" | "showError">): NotesState {
  const [notes, setNotes] = useState<OverlayNote[]>([]);
  const [noteInput, setNoteInput] = useState("");
  const lastAutoNoted = useRef(0);
  const { confirm } = useConfirmation();

  const addNote = useCallback<AddNote>((text, type, label) => {
    const note = makeNote(text, type, new Date(), label);
    if (note) setNotes((previous) => [...previous, note]);
  }, []);

  // Declared before the automatic rule so that a new interview's entries are
  // judged against the reset mark.
  const previousContextArrivals = useRef(base.contextArrivals);
  useEffect(() => {
    if (previousContextArrivals.current === base.contextArrivals) return;
    previousContextArrivals.current = base.contextArrivals;
    setNotes([]);
    setNoteInput("");
    lastAutoNoted.current = 0;
  }, [base.contextArrivals]);

  const lastEntry = base.transcript.at(-1);
  useEffect(() => {
    if (!lastEntry || lastEntry.at === 0 || lastEntry.at === lastAutoNoted.current) return;
    lastAutoNoted.current = lastEntry.at;
    for (const text of autoNoteTexts(lastEntry.text)) addNote(text, "auto");
  }, [lastEntry, addNote]);

  return {
    notes,
    addNote,
    noteInput,
    setNoteInput,
    addManualNote: () => {
      if (noteInput.trim() === "") return;
      addNote(noteInput, "manual");
      setNoteInput("");
    },
    clearNotes: async () => {
      if (notes.length === 0) return;
      // The notes shown when asked: one noted while the question is open stays.
      const asked = new Set(notes.map((note) => note.id));
      if (await confirm("clearNotes")) setNotes((current) => current.filter((note) => !asked.has(note.id)));
    },
    exportNotes: () => {
      if (notes.length === 0) return;
      saveTextDownload(notesExportName(new Date()), notesExportText(notes), "text/plain;charset=utf-8").catch(
        (reason) => base.showError(`Notes export failed: ${errorText(reason)}`),
      );
    },
  };
}
