// The main window's header row: logo, the view's title, back, the language
// pill and the menu button. It stays left-to-right in both languages and moves
// the window when dragged.
import { useLanguage, type TranslateFn } from "../i18n";
import { DragRegion } from "../shell/DragRegion";
import { Logo } from "../theme";
import type { Role } from "./records";
import type { ShellView } from "./useMainShell";

export interface ShellHeaderProps {
  view: ShellView;
  role: Role | null;
  onBack: () => void;
  onOpenMenu: () => void;
}

function viewTitle(view: ShellView, role: Role | null, t: TranslateFn): string | null {
  switch (view) {
    case "form":
      return t("newRole");
    case "detail":
      return role?.title ?? null;
    case "add-candidate":
      return t("addCandidate");
    case "report":
      return "Candidate Report";
    case "profile":
      return "Candidate Profile";
    default:
      return null;
  }
}

export function LanguageToggle() {
  const { lang, setLang } = useLanguage();
  const arabic = lang === "ar";
  return (
    <button
      type="button"
      className="quorel-language-pill"
      aria-label="Toggle language"
      title={arabic ? "Switch to English" : "Switch to Arabic"}
      onClick={() => setLang(arabic ? "en" : "ar")}
    >
      <span aria-hidden="true">{arabic ? "🇸🇦" : "🇬🇧"}</span> {arabic ? "EN" : "العربية"}
    </button>
  );
}

export function ShellHeader({ view, role, onBack, onOpenMenu }: ShellHeaderProps) {
  const { t, directionOfText } = useLanguage();
  const title = viewTitle(view, role, t);
  return (
    <DragRegion className="quorel-main-header">
      <div className="quorel-main-header__start">
        <Logo height={32} />
        {title !== null && (
          // A role's title or an Arabic text reads in its own direction inside the left-to-right row.
          <h1 className="quorel-main-header__title" dir={directionOfText(title)}>
            {title}
          </h1>
        )}
        {view !== "list" && (
          <button type="button" onClick={onBack}>
            {t("back")}
          </button>
        )}
      </div>
      <div className="quorel-main-header__end">
        <LanguageToggle />
        <button type="button" aria-label={t("menu")} onClick={onOpenMenu}>
          ☰
        </button>
      </div>
    </DragRegion>
  );
}
