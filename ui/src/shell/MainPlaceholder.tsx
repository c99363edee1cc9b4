// The main window's view until the full main shell arrives: who is signed in,
// the language and theme choices, "Switch Role" and the help guide.
import { useState } from "react";
import { HelpGuide } from "../help/HelpGuide";
import { useLanguage } from "../i18n";
import { ROLE_CHOICES } from "../profile/ProfileSetup";
import { Logo, ThemeToggle } from "../theme";
import { AppVersion } from "./AppVersion";
import { DragRegion } from "./DragRegion";
import type { MainShellProps } from "./Root";

function roleLabel(role: string): string {
  return ROLE_CHOICES.find((choice) => choice.value === role)?.label ?? role;
}

export function MainPlaceholder({ profile, onSwitchRole }: MainShellProps) {
  const { lang, setLang } = useLanguage();
  const [helpOpen, setHelpOpen] = useState(false);
  return (
    <div className="quorel-app-shell">
      <DragRegion className="quorel-main-header">
        <Logo />
        <h1>Quorel</h1>
      </DragRegion>
      <main className="quorel-content">
        <section className="quorel-card quorel-signed-in">
          <p>
            Signed in as <strong>{profile.name}</strong> ({roleLabel(profile.role)})
          </p>
          <div className="quorel-form-actions">
            <button type="button" onClick={onSwitchRole}>
              Switch Role
            </button>
            <button type="button" onClick={() => setHelpOpen(true)}>
              Help
            </button>
            <button type="button" onClick={() => setLang(lang === "ar" ? "en" : "ar")}>
              {lang === "ar" ? "English" : "العربية"}
            </button>
            <ThemeToggle />
          </div>
          <AppVersion />
        </section>
      </main>
      <HelpGuide open={helpOpen} onClose={() => setHelpOpen(false)} language={lang} />
    </div>
  );
}
