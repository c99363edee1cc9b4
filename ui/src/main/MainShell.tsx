// The frame of the main window once a user is active: header, menu, the
// toast and error line, and one view at a time chosen by the hash router.
import { useCallback, useState } from "react";
import { AdminPanel } from "../admin/AdminPanel";
import { errorText, invoke } from "../bridge";
import { HelpGuide } from "../help/HelpGuide";
import { useLanguage } from "../i18n";
import { reloadPage } from "../shell/reloadPage";
import type { MainShellProps } from "../shell/Root";
import { writeCachedProfile, writeStored } from "../storage";
import type { UserProfile } from "../types";
import { ArchivedCandidatesDialog } from "./ArchivedCandidatesDialog";
import { MenuPanel } from "./MenuPanel";
import { ShellHeader } from "./ShellHeader";
import { ShellViews } from "./ShellViews";
import { SwitchUserDialog } from "./SwitchUserDialog";
import { useMainShell } from "./useMainShell";
import { useViewScroll } from "./useViewScroll";

export const USER_ROLE_KEY = "user_role";

/** The users offered by Switch User, and why the last choice was refused. */
interface UserChoices {
  users: UserProfile[];
  error: string | null;
}

export function MainShell({ profile, onSwitchRole, onUserChanged }: MainShellProps) {
  const shell = useMainShell(profile);
  const content = useViewScroll(shell.view);
  const { lang, dir } = useLanguage();
  const [menuOpen, setMenuOpen] = useState(false);
  const [menuError, setMenuError] = useState<string | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [adminPanelOpen, setAdminPanelOpen] = useState(false);
  const [userChoices, setUserChoices] = useState<UserChoices | null>(null);
  const { setError, setBusy } = shell;

  const openMenu = useCallback(() => {
    setMenuError(null);
    setMenuOpen(true);
  }, []);

  const changeTestRole = useCallback(
    async (role: string) => {
      setMenuError(null);
      try {
        await invoke("update_user_role", { role });
        writeStored(USER_ROLE_KEY, role);
        writeCachedProfile({ ...profile, role });
        reloadPage();
      } catch (reason) {
        setMenuError(errorText(reason));
      }
    },
    [profile],
  );

  const openUserChoices = useCallback(async () => {
    setMenuOpen(false);
    try {
      setUserChoices({ users: await invoke<UserProfile[]>("list_user_choices"), error: null });
    } catch (reason) {
      setError(errorText(reason));
    }
  }, [setError]);

  const chooseUser = useCallback(
    async (user: UserProfile) => {
      setBusy(true);
      setUserChoices((open) => open && { ...open, error: null });
      try {
        onUserChanged(await invoke<UserProfile>("switch_active_user", { userId: user.id }));
        setUserChoices(null);
      } catch (reason) {
        const text = errorText(reason);
        setUserChoices((open) => open && { ...open, error: text });
      } finally {
        setBusy(false);
      }
    },
    [onUserChanged, setBusy],
  );

  return (
    <div className="quorel-app-shell" dir={dir}>
      <ShellHeader view={shell.view} role={shell.role} onBack={shell.goBack} onOpenMenu={openMenu} />
      <main className="quorel-content" ref={content}>
        {shell.toast !== null && (
          <div className="quorel-floating-note quorel-toast" role="status">
            {shell.toast}
          </div>
        )}
        {shell.error !== null && (
          <p className="quorel-error-line" role="alert">
            {shell.error}
          </p>
        )}
        <ShellViews shell={shell} profile={profile} />
      </main>
      {menuOpen && (
        <MenuPanel
          profile={profile}
          error={menuError}
          onClose={() => setMenuOpen(false)}
          onChangeRole={changeTestRole}
          onSwitchRole={() => {
            setMenuOpen(false);
            onSwitchRole();
          }}
          onSwitchUser={openUserChoices}
          onOpenAdminPanel={() => {
            setMenuOpen(false);
            setAdminPanelOpen(true);
          }}
          onOpenHelp={() => {
            setMenuOpen(false);
            setHelpOpen(true);
          }}
        />
      )}
      {userChoices !== null && (
        <SwitchUserDialog
          users={userChoices.users}
          busy={shell.busy}
          error={userChoices.error}
          onChoose={chooseUser}
          onClose={() => setUserChoices(null)}
        />
      )}
      {shell.archived !== null && <ArchivedCandidatesDialog list={shell.archived} shell={shell} profile={profile} />}
      {adminPanelOpen && (
        <AdminPanel
          onClose={(changed) => {
            setAdminPanelOpen(false);
            // Restored or deleted candidates change the dashboard's figures; other views reload on the way back.
            if (changed && shell.view === "list") void shell.refreshDashboard();
          }}
        />
      )}
      <HelpGuide open={helpOpen} onClose={() => setHelpOpen(false)} language={lang} />
    </div>
  );
}
