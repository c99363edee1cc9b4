// The add candidate form's state and its three operations: Parse & Analyze,
// Retry Analysis and Save Candidate. The state lives as long as the view, so
// opening the form starts it empty and leaving it (saved or cancelled) drops it.
//
// The candidate row is created by the first step that needs it and its record
// kept: every later step, including a Save or Retry after a failure, works on
// that candidate and never creates another. One step runs at a time; a second
// press in the same tick, before the busy flag disables the buttons, is
// ignored.
import { useRef, useState, type FormEvent } from "react";
import { errorText, invoke } from "../../bridge";
import { writeCandidateLanguage, type ContentLanguage } from "../../i18n";
import type { Candidate, Role } from "../records";
import type { MainShellState } from "../useMainShell";
import { FormRefusal, MAX_RESUME_BYTES, failureText, fileBytesOf } from "./resumeIntake";

/** Name and e-mail as the core last received them. */
interface SentProfile {
  name: string;
  email: string;
}

function storedProfileJson(candidate: Candidate): string {
  return typeof candidate.profile_json === "string" && candidate.profile_json.trim() !== "" ? candidate.profile_json : "{}";
}

export function useAddCandidateForm(shell: MainShellState) {
  const { role, setBusy, setError, setView, loadRoleData } = shell;
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [language, setLanguage] = useState<ContentLanguage>(role ? shell.roleLanguage : "mixed");
  const [resumeText, setResumeText] = useState("");
  const [file, setFile] = useState<File | null>(null);
  const [storedPath, setStoredPath] = useState("");
  const [parseError, setParseError] = useState<string | null>(null);
  const [manualText, setManualText] = useState(false);
  const [analysing, setAnalysing] = useState(false);
  const [analysis, setAnalysis] = useState<unknown>(null);
  const [analysisError, setAnalysisError] = useState<string | null>(null);
  const [createdId, setCreatedId] = useState<number | null>(null);
  const created = useRef<Candidate | null>(null);
  const sentProfile = useRef<SentProfile | null>(null);
  const running = useRef(false);

  const remember = (candidate: Candidate, sent: SentProfile) => {
    created.current = candidate;
    sentProfile.current = sent;
    setCreatedId(candidate.id);
    writeCandidateLanguage(candidate.id, language);
  };

  /** Runs one step with the busy flag set; a press while another step runs is ignored. */
  const runExclusive = async (step: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await step();
    } catch (reason) {
      setError(failureText(reason));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const ensureCandidate = async (current: Role): Promise<Candidate> => {
    if (created.current) {
      writeCandidateLanguage(created.current.id, language);
      return created.current;
    }
    if (name.trim() === "") throw new FormRefusal("Name is required before uploading a resume");
    const candidate = await invoke<Candidate>("create_candidate", {
      input: {
        role_id: current.id,
        name,
        email,
        resume_text: resumeText,
        resume_file_path: "",
        resume_analysis_json: "",
        preferred_language: language,
      },
    });
    remember(candidate, { name, email });
    return candidate;
  };

  /** Resolves once the analysis or its failure is shown; never rejects. */
  const analyse = async (candidateId: number, sendTextFirst: boolean) => {
    setAnalysing(true);
    setAnalysisError(null);
    try {
      if (sendTextFirst) await invoke("update_candidate_resume", { candidateId, resumeText });
      setAnalysis(await invoke<unknown>("analyze_resume", { candidateId: String(candidateId) }));
    } catch (reason) {
      setAnalysis(null);
      setAnalysisError(errorText(reason));
    } finally {
      setAnalysing(false);
    }
  };

  const parseAndAnalyze = () =>
    runExclusive(async () => {
      setParseError(null);
      setAnalysisError(null);
      if (!role) throw new FormRefusal("No active role");
      const candidate = await ensureCandidate(role);
      const candidateId = String(candidate.id);
      if (file) {
        if (file.size > MAX_RESUME_BYTES) throw new FormRefusal("File too large. Max is 5MB.");
        const fileBytes = await fileBytesOf(file);
        setStoredPath(await invoke<string>("upload_resume_file", { candidateId, fileName: file.name, fileBytes }));
        try {
          setResumeText(await invoke<string>("parse_resume_file", { candidateId }));
          setManualText(false);
        } catch (reason) {
          // The user pastes the text instead; nothing is analysed until then.
          setParseError(errorText(reason));
          setManualText(true);
          return;
        }
      } else if (resumeText.trim() !== "") {
        await invoke("update_candidate_resume", { candidateId: candidate.id, resumeText });
      } else {
        throw new FormRefusal("Upload a resume file or paste resume text first.");
      }
      await analyse(candidate.id, false);
      await loadRoleData(role.id);
    });

  const retryAnalysis = () => {
    const candidate = created.current;
    if (!candidate || analysing) return;
    void analyse(candidate.id, manualText && resumeText.trim() !== "");
  };

  /** The name and e-mail typed after the candidate was created reach the core before the form closes. */
  const sendChangedProfile = async (candidate: Candidate) => {
    const sent = sentProfile.current;
    if (sent && sent.name === name && sent.email === email) return;
    const updated = await invoke<Candidate>("update_candidate_profile", {
      input: { candidate_id: candidate.id, name, email, profile_json: storedProfileJson(candidate) },
    });
    created.current = updated;
    sentProfile.current = { name, email };
  };

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "") return;
    return runExclusive(async () => {
      if (!role) throw new FormRefusal("No active role");
      const candidate = created.current;
      if (candidate) {
        writeCandidateLanguage(candidate.id, language);
        await sendChangedProfile(candidate);
        if (resumeText.trim() !== "") {
          await invoke("update_candidate_resume", { candidateId: candidate.id, resumeText });
        }
        if (analysis === null && analysisError === null) {
          // The candidate is saved either way; its profile can analyse it later.
          await invoke("analyze_resume", { candidateId: String(candidate.id) }).catch(() => undefined);
        }
      } else {
        const fresh = await invoke<Candidate>("create_candidate", {
          input: {
            role_id: role.id,
            name,
            email,
            resume_text: resumeText,
            resume_file_path: storedPath,
            resume_analysis_json: analysis === null ? "" : JSON.stringify(analysis),
            preferred_language: language,
          },
        });
        remember(fresh, { name, email });
      }
      setView("detail");
      void loadRoleData(role.id);
    });
  };

  const cancel = () => setView("detail");

  return {
    name,
    setName,
    email,
    setEmail,
    language,
    setLanguage,
    resumeText,
    editResumeText: (text: string) => {
      setResumeText(text);
      setManualText(true);
    },
    file,
    chooseFile: (chosen: File | null) => {
      setFile(chosen);
      setParseError(null);
    },
    storedPath,
    parseError,
    manualText,
    analysing,
    analysis,
    analysisError,
    hasCandidate: createdId !== null,
    parseAndAnalyze,
    retryAnalysis,
    save,
    cancel,
  };
}

export type AddCandidateForm = ReturnType<typeof useAddCandidateForm>;
