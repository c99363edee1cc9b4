// The side panel behind the header's menu button: theme, the test role, the
// account actions, the overlay's shortcuts and the help guide. It sits on the
// reading end of the window: right in English, left in Arabic.
import { useRef } from "react";
import { useLanguage } from "../i18n";
import { hasPermission } from "../permissions";
import { DialogErrorLine } from "../shell/DialogErrorLine";
import { useModalDialog } from "../shell/useModalDialog";
import { Logo, ThemeToggle } from "../theme";
import type { UserProfile } from "../types";
import { TEST_ROLE_OPTIONS } from "./roleLabels";

export interface MenuPanelProps {
  profile: UserProfile | null;
  /** Why the last change made in the panel was refused. */
  error: string | null;
  onClose: () => void;
  onChangeRole: (role: string) => void;
  onSwitchRole: () => void;
  onSwitchUser: () => void;
  onOpenAdminPanel: () => void;
  onOpenHelp: () => void;
}

export const SHORTCUTS_TEXT = "⌘S Suggest · ⌘M Mute · Tab Speaker · I Mark me";

export function MenuPanel({
  profile,
  error,
  onClose,
  onChangeRole,
  onSwitchRole,
  onSwitchUser,
  onOpenAdminPanel,
  onOpenHelp,
}: MenuPanelProps) {
  const { t, lang, directionOfText } = useLanguage();
  const panelRef = useRef<HTMLElement>(null);
  useModalDialog(true, panelRef, onClose);
  return (
    <div className="quorel-menu-backdrop" onClick={onClose}>
      <aside
        ref={panelRef}
        className="quorel-menu-panel"
        role="dialog"
        aria-modal="true"
        aria-label={t("menu")}
        tabIndex={-1}
        onClick={(event) => event.stopPropagation()}
      >
        <div className="quorel-menu-panel__row quorel-menu-panel__title">
          <strong>{t("menu")}</strong>
          <button type="button" aria-label="Close menu" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="quorel-menu-panel__row">
          <span className="quorel-menu-panel__label">Theme</span>
          <ThemeToggle />
        </div>
        {profile && (
          <div className="quorel-menu-panel__row">
            <span className="quorel-menu-panel__label">Role</span>
            <select
              aria-label="Switch test role"
              value={profile.role}
              onChange={(event) => onChangeRole(event.target.value)}
            >
              {TEST_ROLE_OPTIONS.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
            <DialogErrorLine error={error} />
          </div>
        )}
        <div className="quorel-menu-panel__row">
          <strong className="quorel-pre-wrap" dir={directionOfText(profile?.name || "Account")}>
            {profile?.name || "Account"}
          </strong>
          <button type="button" onClick={onSwitchRole}>
            Switch Role
          </button>
          <button type="button" onClick={onSwitchUser}>
            Switch User
          </button>
          {profile && hasPermission(profile.role, "manage_users") && (
            <button type="button" onClick={onOpenAdminPanel}>
              Admin Panel
            </button>
          )}
        </div>
        <div className="quorel-menu-panel__row">
          <span className="quorel-menu-panel__label">Shortcuts</span>
          <span className="quorel-menu-panel__shortcuts" dir="ltr">
            {/* A line breaks between shortcuts, never inside one ("I Mark me"). */}
            {SHORTCUTS_TEXT.split(" · ").map((shortcut, index) => (
              <span key={shortcut}>
                {index > 0 && " · "}
                <span className="quorel-menu-panel__shortcut">{shortcut}</span>
              </span>
            ))}
          </span>
        </div>
        <div className="quorel-menu-panel__row">
          <button type="button" onClick={onOpenHelp}>
            <span aria-hidden="true">❓</span> {lang === "ar" ? "دليل المساعدة" : "Help Guide"}
          </button>
        </div>
        <div className="quorel-menu-panel__row quorel-menu-panel__footer">
          <Logo height={16} />
          <span>Interview Co-Pilot · v0.1</span>
        </div>
      </aside>
    </div>
  );
}
