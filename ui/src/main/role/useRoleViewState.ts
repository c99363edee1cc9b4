// The role view's state, held by the main shell so that it lives as long as
// the window: the editable copies of the current role, whether the editor and
// the two sections are open (kept across roles), the comparison's loading
// flag and the hiring report on show.
import { useCallback, useState } from "react";
import type { Role } from "../records";
import type { RoleHiringReport } from "./hiringReport";
import {
  EMPTY_COMPANY,
  EMPTY_DETAILS,
  companyFrom,
  detailsFrom,
  type CompanyDraft,
  type RoleDetailsDraft,
  type RoleDraft,
} from "./roleDraft";

export function useRoleViewState() {
  const [details, setDetails] = useState<RoleDetailsDraft>(EMPTY_DETAILS);
  const [detailsChanged, setDetailsChanged] = useState(false);
  const [company, setCompany] = useState<CompanyDraft>(EMPTY_COMPANY);
  const [editorOpen, setEditorOpen] = useState(false);
  const [dnaOpen, setDnaOpen] = useState(true);
  const [companyOpen, setCompanyOpen] = useState(false);
  const [comparisonLoading, setComparisonLoading] = useState(false);
  const [hiringReport, setHiringReport] = useState<RoleHiringReport | null>(null);

  /**
   * Takes the copies of a role that just became (or again became) the current
   * one; `only` takes that one copy afresh, the other keeps what was typed in
   * it and not saved.
   */
  const copyFrom = useCallback((role: Role, only?: RoleDraft) => {
    if (only !== "company") {
      setDetails(detailsFrom(role));
      setDetailsChanged(false);
    }
    if (only !== "details") setCompany(companyFrom(role));
  }, []);

  const editDetails = useCallback((change: Partial<RoleDetailsDraft>) => {
    setDetails((current) => ({ ...current, ...change }));
    setDetailsChanged(true);
  }, []);

  const editCompany = useCallback((change: Partial<CompanyDraft>) => {
    setCompany((current) => ({ ...current, ...change }));
  }, []);

  return {
    details,
    detailsChanged,
    editDetails,
    company,
    editCompany,
    copyFrom,
    editorOpen,
    setEditorOpen,
    dnaOpen,
    setDnaOpen,
    companyOpen,
    setCompanyOpen,
    comparisonLoading,
    setComparisonLoading,
    hiringReport,
    setHiringReport,
  };
}

export type RoleViewState = ReturnType<typeof useRoleViewState>;
