// How far the role is towards its hiring target, and the figures of its pipeline.
import { Fragment } from "react";
import { useLanguage, type TextKey } from "../../i18n";
import type { MainDashboard, Role, RolePipelineDashboard } from "../records";
import { hiringTargetFrom } from "./roleDraft";

type DashboardRow = MainDashboard["roles"][number];

const STAGES: Array<{ stage: keyof RolePipelineDashboard["stats"]; label: TextKey }> = [
  { stage: "not_started", label: "notStarted" },
  { stage: "in_progress", label: "inProgress" },
  { stage: "pending_review", label: "pendingReview" },
  { stage: "completed", label: "completed" },
];

export interface RoleProgressProps {
  role: Role;
  /** The role's row of the dashboard reply, when the dashboard lists it. */
  row: DashboardRow | undefined;
  pipeline: RolePipelineDashboard | null;
}

export function RoleProgress({ role, row, pipeline }: RoleProgressProps) {
  const { t, formatNumber, formatPercent, formatScoreOutOfFive, directionOfText } = useLanguage();
  const progress = row ? row.progress_percent : 0;
  const percent = Math.round(progress);
  const hired = row?.hired_candidates ?? 0;
  const gaps = pipeline?.common_gaps ?? [];
  // Each figure is one or more texts (a name, the gaps) set apart by " · ".
  const figures: Array<{ label: TextKey; parts: readonly string[] }> = [
    {
      label: "averageScore",
      parts: [
        typeof pipeline?.average_score === "number" ? formatScoreOutOfFive(pipeline.average_score) : t("noData"),
      ],
    },
    { label: "strongestCandidate", parts: [pipeline?.strongest_candidate || t("noData")] },
    { label: "commonGapsSummary", parts: gaps.length > 0 ? gaps : [t("noData")] },
    {
      label: "timeToHire",
      parts: [
        typeof pipeline?.time_to_hire_days === "number"
          ? `${formatNumber(pipeline.time_to_hire_days.toFixed(1))} days`
          : t("noData"),
      ],
    },
  ];

  return (
    <section className="quorel-role-progress" data-status={role.status}>
      <div className="quorel-card quorel-role-progress__card">
        <h3>Role Progress</h3>
        <p>
          {formatNumber(hired)}/{formatNumber(hiringTargetFrom(role.hiring_target))} {t("hired")} · {formatPercent(percent)}
        </p>
        <div className="quorel-role-progress__track" role="progressbar" aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
          <div className="quorel-role-progress__fill" style={{ inlineSize: `${Math.min(100, Math.max(0, progress))}%` }} />
        </div>
        {role.closing_date ? <p className="quorel-muted">Closing date: {role.closing_date}</p> : null}
      </div>
      <div className="quorel-card quorel-role-progress__card">
        <h3>{t("pipelineStats")}</h3>
        <div className="quorel-role-tiles">
          {STAGES.map(({ stage, label }) => (
            <div key={stage} className="quorel-role-tile">
              <span className="quorel-muted">{t(label)}</span>
              <strong>{formatNumber(pipeline?.stats?.[stage] ?? 0)}</strong>
            </div>
          ))}
        </div>
      </div>
      <dl className="quorel-role-figures">
        {figures.map(({ label, parts }) => (
          <div key={label} className="quorel-card quorel-role-figure">
            <dt className="quorel-muted">{t(label)}</dt>
            {/* The figure keeps the page's side; each text reads in its own
                direction, and several stand in the page's reading order. */}
            <dd className="quorel-pre-wrap">
              {parts.map((part, index) => (
                <Fragment key={index}>
                  {index > 0 && " · "}
                  <bdi dir={directionOfText(part)}>{part}</bdi>
                </Fragment>
              ))}
            </dd>
          </div>
        ))}
      </dl>
    </section>
  );
}
