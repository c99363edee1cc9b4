// The manager's notes on the candidate.
import { useState } from "react";
import { TextArea } from "../../forms/TextField";
import { useLanguage } from "../../i18n";
import type { ProfileActions } from "./profileActions";

export function ProfileNotes({ initial, actions, busy, locked }: { initial: string; actions: ProfileActions; busy: boolean; locked: boolean }) {
  const { t } = useLanguage();
  const [notes, setNotes] = useState(initial);
  return (
    <section className="quorel-card quorel-cprofile-card">
      <h3 className="quorel-cprofile-title">{t("addNote")}</h3>
      <TextArea
        aria-label={t("addNote")}
        rows={5}
        placeholder={t("typeObservation")}
        value={notes}
        disabled={locked}
        onChange={(e) => setNotes(e.target.value)}
      />
      <div className="quorel-row-actions">
        <button type="button" disabled={busy || locked} onClick={() => void actions.saveNotes(notes)}>
          {t("save")} {t("notes")}
        </button>
      </div>
    </section>
  );
}
