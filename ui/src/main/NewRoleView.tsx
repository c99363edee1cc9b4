// The new role form as view "form" of the main shell: the shell keeps the
// draft, the interview language, busy and the error line; a created role
// opens in its own view.
import { NewRoleForm } from "../roles/NewRoleForm";
import type { Role } from "./records";
import type { MainShellState } from "./useMainShell";

export function NewRoleView({ shell }: { shell: MainShellState }) {
  const { refreshDashboard, openRole, setError, setView } = shell;

  const showCreated = (role: Role, contextError: string | null) => {
    void refreshDashboard();
    openRole(role);
    // The role exists without its interview context; its view says why.
    if (contextError !== null) setError(contextError);
  };

  return (
    <section className="quorel-view" data-view="form">
      <NewRoleForm
        draft={shell.newRoleDraft}
        onDraftChange={shell.setNewRoleDraft}
        language={shell.roleLanguage}
        onLanguageChange={shell.setRoleLanguage}
        busy={shell.busy}
        onBusyChange={shell.setBusy}
        onError={setError}
        onCreated={showCreated}
        onCancel={() => setView("list")}
      />
    </section>
  );
}
