// The role's hiring report: its tallies and one block per candidate, ready to
// print. Names, e-mails and summaries are untrusted text.
import { EnglishText, useLanguage, WrittenLines, type TranslateFn } from "../../i18n";
import { ModalDialog } from "../../shell/ModalDialog";
import { decisionLabel } from "../decisionLabel";
import type { RoleHiringReport, RoleReportCandidate } from "./hiringReport";

export interface RoleHiringReportDialogProps {
  report: RoleHiringReport;
  onClose: () => void;
}

function decisionLine(entry: RoleReportCandidate, t: TranslateFn, formatScoreOutOfFive: (score: number) => string): string {
  const decision = entry.final_decision || entry.session_decision;
  const score =
    typeof entry.overall_score === "number"
      ? ` · ${t("score")} ${formatScoreOutOfFive(entry.overall_score)}`
      : "";
  return `${t("decision")}: ${decision ? decisionLabel(decision, t) : t("noData")}${score}`;
}

function CandidateBlock({ entry }: { entry: RoleReportCandidate }) {
  const { t, formatPercent, formatScoreOutOfFive, directionOfText } = useLanguage();
  const fit = entry.fit_category.replace(/_/g, " ");
  const facts = [entry.email || "No email", entry.experience_level || "level n/a"].join(" · ");
  return (
    <article className="quorel-role-report__candidate" style={entry.is_archived ? { opacity: 0.65 } : undefined}>
      <strong className="quorel-pre-wrap" dir={directionOfText(entry.name)}>
        {entry.name}
      </strong>
      <span>
        {t("resumeMatch")} {formatPercent(entry.match_percentage)}
        {/* The separator stands between the figure and the label, in the page's direction. */}
        {fit && (
          <>
            {" · "}
            <bdi>{fit}</bdi>
          </>
        )}
      </span>
      <span className="quorel-muted quorel-pre-wrap">
        <EnglishText>
          <bdi>{facts}</bdi> · stage <bdi>{entry.pipeline_stage}</bdi>
        </EnglishText>
        {entry.is_archived ? ` · ${t("archived")}` : ""}
      </span>
      <span>{decisionLine(entry, t, formatScoreOutOfFive)}</span>
      {entry.summary !== "" && (
        <p className="quorel-pre-wrap">
          <WrittenLines text={entry.summary} />
        </p>
      )}
    </article>
  );
}

export function RoleHiringReportDialog({ report, onClose }: RoleHiringReportDialogProps) {
  const { t, formatNumber } = useLanguage();
  const tiles = [
    { label: "Total", value: report.total_candidates },
    { label: t("active"), value: report.active_candidates },
    { label: t("archived"), value: report.archived_candidates },
    { label: t("hired"), value: report.hired_count },
  ];
  return (
    <ModalDialog
      title="Role Hiring Report"
      subtitle={
        <>
          <WrittenLines text={report.role_title} /> · {report.role_status} · generated {report.generated_at}
        </>
      }
      actions={
        <button type="button" onClick={() => window.print()}>
          Print
        </button>
      }
      cardClassName="quorel-dialog quorel-role-report"
      onClose={onClose}
    >
      <div className="quorel-role-tiles">
        {tiles.map((tile) => (
          <div key={tile.label} className="quorel-role-tile">
            <span className="quorel-muted">{tile.label}</span>
            <strong>{formatNumber(tile.value)}</strong>
          </div>
        ))}
      </div>
      {report.candidates.length === 0 ? (
        <p className="quorel-muted" dir="auto">
          No candidates for this role yet.
        </p>
      ) : (
        report.candidates.map((entry) => <CandidateBlock key={entry.candidate_id} entry={entry} />)
      )}
    </ModalDialog>
  );
}
