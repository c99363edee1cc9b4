// The multi-round report as the dialog shows it. Every text in it came from
// the AI service or from people: shown as text, in its own direction.
import type { ReactNode } from "react";
import { useLanguage, WrittenLines } from "../../../i18n";
import { ModalDialog } from "../../../shell/ModalDialog";
import { FULL_REPORT_TEXTS } from "./fullReportTexts";
import type { HolisticReport, HolisticRound } from "./holisticReport";

export interface FullReportDialogProps {
  report: HolisticReport | null;
  compiling: boolean;
  /** With the right to export reports: the download button. */
  mayDownload: boolean;
  downloading: boolean;
  onDownload: () => void;
  onClose: () => void;
}

function ReportBox({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="quorel-full-report__box" aria-label={title}>
      <h3 className="quorel-cprofile-title">{title}</h3>
      {children}
    </section>
  );
}

function BulletList({ items }: { items: readonly string[] }) {
  const { t, directionOfText } = useLanguage();
  const shown = items.length === 0 ? [t("noData")] : items;
  return (
    <ul className="quorel-full-report__list">
      {shown.map((item, index) => (
        // The item takes its own direction; its bullet stays on the page's side.
        <li key={index}>
          <span className="quorel-pre-wrap" dir={directionOfText(item)}>
            {item}
          </span>
        </li>
      ))}
    </ul>
  );
}

function RoundCard({ round }: { round: HolisticRound }) {
  const { t, formatNumber, directionOfText, formatScoreOutOfFive } = useLanguage();
  const score = typeof round.score === "number" && Number.isFinite(round.score) ? round.score : null;
  return (
    <article className="quorel-full-report__round">
      <strong>
        {t("round")} {formatNumber(round.session_number)} · <bdi>{round.session_type}</bdi>
      </strong>
      <span>
        <bdi dir={directionOfText(round.interviewer_name)}>{round.interviewer_name}</bdi> · <bdi>{round.decision}</bdi>
        {score !== null && ` · ${formatScoreOutOfFive(score)}`}
      </span>
      <p className="quorel-pre-wrap">
        <WrittenLines text={round.summary.trim() === "" ? t("noData") : round.summary} />
      </p>
    </article>
  );
}

export function FullReportDialog({ report, compiling, mayDownload, downloading, onDownload, onClose }: FullReportDialogProps) {
  const { t, lang, formatNumber, directionOfText } = useLanguage();
  const texts = FULL_REPORT_TEXTS[lang];
  const shown = compiling ? null : report;
  const subtitle = report ? (
    <>
      <bdi dir={directionOfText(report.candidate_name)}>{report.candidate_name}</bdi> · <bdi dir={directionOfText(report.role_title)}>{report.role_title}</bdi> ·{" "}
      <span className="quorel-full-report__count">{texts.roundCount(formatNumber(report.session_count))}</span>
    </>
  ) : (
    t("loading")
  );
  const lists = shown
    ? [
        [texts.notableDetails, shown.notable_details],
        [texts.conflictingFeedback, shown.conflicting_feedback],
        [texts.focusAreas, shown.focus_areas],
        [texts.commonFeedback, shown.common_feedback],
      ] as const
    : [];

  return (
    <ModalDialog
      title={texts.title}
      subtitle={subtitle}
      actions={
        mayDownload && (
          <button type="button" disabled={!report || downloading} onClick={onDownload}>
            {texts.download}
          </button>
        )
      }
      closeText={t("back")}
      closeOnBackdrop={!compiling}
      onClose={onClose}
      layerClassName="quorel-dialog-layer quorel-full-report-layer"
      cardClassName="quorel-dialog quorel-full-report"
    >
      {shown === null ? (
        <p className="quorel-muted">{t("loading")}</p>
      ) : (
        <>
          <ReportBox title={texts.summary}>
            <p className="quorel-pre-wrap">
              <WrittenLines text={shown.summary} />
            </p>
          </ReportBox>
          {lists.map(([title, items]) => (
            <ReportBox key={title} title={title}>
              <BulletList items={items} />
            </ReportBox>
          ))}
          <ReportBox title={texts.recommendation}>
            <p className="quorel-pre-wrap">
              <WrittenLines text={shown.overall_recommendation} />
            </p>
          </ReportBox>
          <ReportBox title={texts.rounds}>
            {shown.rounds.map((round) => (
              <RoundCard key={round.session_id} round={round} />
            ))}
          </ReportBox>
        </>
      )}
    </ModalDialog>
  );
}
