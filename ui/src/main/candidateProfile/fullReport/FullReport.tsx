// The button under the interview history that compiles the multi-round
// report, and its two dialogs: the report and the download language.
import { useLanguage } from "../../../i18n";
import { hasPermission } from "../../../permissions";
import type { UserProfile } from "../../../types";
import { FullReportDialog } from "./FullReportDialog";
import { FULL_REPORT_TEXTS } from "./fullReportTexts";
import { ReportLanguageDialog } from "./ReportLanguageDialog";
import { useFullReport, type FullReportHost } from "./useFullReport";
import "./full-report.css";

export interface FullReportProps extends FullReportHost {
  profile: UserProfile;
}

export function FullReport({ profile, ...host }: FullReportProps) {
  const { lang } = useLanguage();
  const texts = FULL_REPORT_TEXTS[lang];
  const state = useFullReport(host);
  return (
    <>
      <button
        type="button"
        className="quorel-full-report-button"
        disabled={state.compiling}
        aria-busy={state.compiling}
        onClick={() => void state.compile()}
      >
        {state.compiling ? texts.compiling : texts.button}
      </button>
      {state.open && (
        <FullReportDialog
          report={state.report}
          compiling={state.compiling}
          mayDownload={hasPermission(profile.role, "export_reports")}
          downloading={state.downloading}
          onDownload={state.chooseLanguage}
          onClose={state.close}
        />
      )}
      {state.open && state.choosingLanguage && (
        <ReportLanguageDialog
          downloading={state.downloading}
          error={state.downloadError}
          onChoose={(language) => void state.download(language)}
          onCancel={state.cancelLanguage}
        />
      )}
    </>
  );
}
