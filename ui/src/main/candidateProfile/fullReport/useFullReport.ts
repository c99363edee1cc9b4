// The full report dialog's state: compiling the multi-round report in the
// page language, and downloading it in the language the user picks, which
// compiles it again only when the held report is in the other one.
//
// Each compile takes a number when it starts; a reply is kept only while that
// number is the latest, so a report for a candidate the view has left, or one
// overtaken by a newer compile, never lands.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText, invoke } from "../../../bridge";
import { useLanguage, type PageLanguage } from "../../../i18n";
import { exportReport } from "../../../reports/exportReport";
import { fullReportExportInput } from "./fullReportExport";
import { FULL_REPORT_TEXTS } from "./fullReportTexts";
import type { HolisticReport } from "./holisticReport";

export interface FullReportHost {
  candidateId: number;
  setError: (text: string | null) => void;
  toast: (text: string) => void;
}

export function useFullReport({ candidateId, setError, toast }: FullReportHost) {
  const { lang } = useLanguage();
  const [open, setOpen] = useState(false);
  const [compiling, setCompiling] = useState(false);
  const [report, setReport] = useState<HolisticReport | null>(null);
  const [choosingLanguage, setChoosingLanguage] = useState(false);
  const [downloading, setDownloading] = useState(false);
  const [downloadError, setDownloadError] = useState<string | null>(null);
  const compiles = useRef(0);

  const compileIn = useCallback(
    (language: PageLanguage) =>
      invoke<HolisticReport>("generate_holistic_report", { candidateId, language, sessionId: null }),
    [candidateId],
  );

  useEffect(
    () => () => {
      compiles.current += 1;
    },
    [candidateId],
  );

  const compile = useCallback(async () => {
    const tag = ++compiles.current;
    setOpen(true);
    setCompiling(true);
    setReport(null);
    setError(null);
    try {
      const compiled = await compileIn(lang);
      if (tag === compiles.current) setReport(compiled);
    } catch (reason) {
      if (tag !== compiles.current) return;
      setError(errorText(reason));
      setOpen(false);
    } finally {
      if (tag === compiles.current) setCompiling(false);
    }
  }, [compileIn, lang, setError]);

  // While the language dialog is open over the report, only it hears the keys.
  const close = useCallback(() => setOpen(false), []);

  const chooseLanguage = useCallback(() => {
    setError(null);
    setDownloadError(null);
    setChoosingLanguage(true);
  }, [setError]);

  const cancelLanguage = useCallback(() => {
    if (!downloading) setChoosingLanguage(false);
  }, [downloading]);

  const download = useCallback(
    async (language: PageLanguage) => {
      if (!report || downloading) return;
      setDownloading(true);
      setError(null);
      setDownloadError(null);
      try {
        await invoke("authorize_action", { action: "export_reports" });
        let used = report;
        if (report.language !== language) {
          used = await compileIn(language);
          setReport(used);
        }
        await exportReport(fullReportExportInput(used, new Date()));
        setChoosingLanguage(false);
        toast(FULL_REPORT_TEXTS[lang].downloaded);
      } catch (reason) {
        // The language dialog stays open over the view: the reason shows in it.
        setDownloadError(errorText(reason));
      } finally {
        setDownloading(false);
      }
    },
    [compileIn, downloading, lang, report, setError, toast],
  );

  return {
    open,
    compiling,
    report,
    choosingLanguage,
    downloading,
    downloadError,
    compile,
    close,
    chooseLanguage,
    cancelLanguage,
    download,
  };
}

export type FullReportState = ReturnType<typeof useFullReport>;
