import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { LanguageProvider } from "./i18n";
import { MainShell } from "./main/MainShell";
import { InterviewOverlay } from "./overlay/InterviewOverlay";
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
          <Root renderMain={(props) => <MainShell {...props} />} renderOverlay={() => <InterviewOverlay />} />
        </ErrorBoundary>
      </LanguageProvider>
    </ThemeProvider>
  </StrictMode>,
);
