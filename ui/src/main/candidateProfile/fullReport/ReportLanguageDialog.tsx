// The question of the language a full report downloads in, above the report.
import { useLanguage, type PageLanguage } from "../../../i18n";
import { ModalDialog } from "../../../shell/ModalDialog";
import { FULL_REPORT_TEXTS, REPORT_LANGUAGES } from "./fullReportTexts";

export interface ReportLanguageDialogProps {
  downloading: boolean;
  error: string | null;
  onChoose: (language: PageLanguage) => void;
  onCancel: () => void;
}

export function ReportLanguageDialog({ downloading, error, onChoose, onCancel }: ReportLanguageDialogProps) {
  const { t, lang } = useLanguage();
  const texts = FULL_REPORT_TEXTS[lang];
  return (
    <ModalDialog
      title={texts.languageTitle}
      closeText={t("cancel")}
      closeOnBackdrop={!downloading}
      onClose={onCancel}
      layerClassName="quorel-dialog-layer quorel-report-language-layer"
      cardClassName="quorel-dialog quorel-report-language"
      error={error}
    >
      <p>{texts.languageQuestion}</p>
      <div className="quorel-row-actions quorel-report-language__choices">
        {REPORT_LANGUAGES.map(({ lang: language, name }) => (
          <button key={language} type="button" disabled={downloading} onClick={() => onChoose(language)}>
            {downloading ? t("loading") : name}
          </button>
        ))}
      </div>
    </ModalDialog>
  );
}
