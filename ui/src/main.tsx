import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { LanguageProvider } from "./i18n";
import { MainShell } from "./main/MainShell";
import { InterviewOverlay } from "./overlay/InterviewOverlay";
import { ConfirmationProvider } from "./shell/confirmation/ConfirmationProvider";
import { ErrorBoundary } from "./shell/ErrorBoundary";
import { Root } from "./shell/Root";
import "./styles/index.css";
import "./shell/shell.css";
import "./main/main.css";
import "./main/dashboard/dashboard.css";
import { ThemeProvider } from "./theme";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ThemeProvider>
      <LanguageProvider>
        <ErrorBoundary>
          <ConfirmationProvider>
            <Root renderMain={(props) => <MainShell {...props} />} renderOverlay={() => <InterviewOverlay />} />
          </ConfirmationProvider>
        </ErrorBoundary>
      </LanguageProvider>
    </ThemeProvider>
  </StrictMode>,
);
