// The four stat cards and the pipeline's pace. Figures are written in the
// page language's digits, except the pace card's pending count, which is the
// plain integer.
import { useLanguage } from "../../i18n";
import type { MainDashboard } from "../records";

export function DashboardFigures({ dashboard }: { dashboard: MainDashboard }) {
  const { t, formatNumber: n } = useLanguage();
  const { overview, velocity } = dashboard;
  const cards = [
    { icon: "◈", value: overview.active_roles, title: t("activeRoles"), detail: `${n(overview.active_candidates)} ${t("candidates")}` },
    { icon: "◷", value: overview.closing_roles, title: t("closingSoon"), detail: `${n(overview.closing_candidates)} ${t("candidates")}` },
    { icon: "○", value: overview.closed_roles, title: t("closedRoles"), detail: `${n(overview.deleted_roles)} ${t("recoverable")}` },
    {
      icon: "⚡",
      value: velocity.interviews_this_week,
      title: t("pipelineVelocity"),
      detail: `${n(velocity.qualified_candidates)} ${t("qualified")} · ${n(velocity.pending_candidates)} ${t("pending")}`,
    },
  ];
  const average = velocity.average_time_to_hire_days;
  const pace = [
    { label: t("avgTimeToHire"), value: average === null ? t("noData") : `${n(Math.round(average))} days` },
    { label: t("interviewsThisWeek"), value: n(velocity.interviews_this_week) },
    { label: t("qualified"), value: n(velocity.qualified_candidates) },
    { label: t("rejected"), value: n(velocity.rejected_candidates) },
    { label: t("pending"), value: String(velocity.pending_candidates) },
  ];
  return (
    <>
      <div className="quorel-stats-grid">
        {cards.map((card) => (
          <div key={card.icon} className="quorel-stat-card quorel-card">
            <span className="quorel-stat-card__icon" aria-hidden="true">
              {card.icon}
            </span>
            <span className="quorel-stat-card__value">{n(card.value)}</span>
            <span className="quorel-stat-card__title">{card.title}</span>
            <span className="quorel-stat-card__detail">{card.detail}</span>
          </div>
        ))}
      </div>
      <section className="quorel-card quorel-velocity-card">
        <h3>{t("pipelineVelocity")}</h3>
        <dl className="quorel-velocity-card__pairs">
          {pace.map((pair) => (
            <div key={pair.label}>
              <dt>{pair.label}</dt>
              <dd>{pair.value}</dd>
            </div>
          ))}
        </dl>
      </section>
    </>
  );
}
