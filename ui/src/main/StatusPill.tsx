// A role's status as the main window's views show it.
import { useLanguage, type TranslateFn } from "../i18n";

export function roleStatusLabel(status: string, t: TranslateFn): string {
  switch (status) {
    case "active":
      return t("active");
    case "closing_soon":
      return t("closingSoonStatus");
    case "closed":
      return t("closed");
    case "deleted":
      return "Deleted";
    default:
      return status;
  }
}

function pillClass(status: string): string {
  if (status === "closing_soon") return "quorel-status-pill quorel-status-pill--closing";
  if (status === "closed" || status === "deleted") return "quorel-status-pill quorel-status-pill--closed";
  return "quorel-status-pill";
}

export function StatusPill({ status }: { status: string }) {
  const { t } = useLanguage();
  return <span className={pillClass(status)}>{roleStatusLabel(status, t)}</span>;
}
