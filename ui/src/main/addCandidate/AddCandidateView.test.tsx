import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { BridgeHandlers, FakeBridge } from "../../test/fakeBridge";
import { installMainBridge, renderMainShell } from "../../test/mainShell";
import { roleRecord } from "../../test/roleRecord";
import { installSystemScheme } from "../../theme/testSupport";
import type { UserProfile } from "../../types";
import type { Candidate } from "../records";

const RECRUITER: UserProfile = {
  id: 1,
  name: "Ada",
  email: "",
  role: "recruiter",
  created_by: null,
  created_at: "t",
  updated_at: "t",
};

const ROLE = roleRecord({ id: 7, title: "Platform Engineer", primary_language: "ar" });

const ANALYSIS = {
  confirmed_skills: ["Go"],
  claimed_experience: [],
  gaps_vs_jd: ["", "Kubernetes"],
  red_flags: [],
  strengths: ["Go", "On-call", "Mentoring", "Incident reviews"],
  experience_level: "senior",
  recommended_focus_areas: ["Deploy pipeline"],
};

function candidateRecord(input: Record<string, unknown>): Candidate {
  return { id: 31, role_id: 7, name: String(input.name), email: String(input.email), status: "active", profile_json: '{"source":"referral"}' };
}

let bridge: FakeBridge;

/** The add candidate form of role 7, reached from the role view's button. */
async function openForm(handlers: BridgeHandlers = {}) {
  window.history.replaceState(null, "", "#/roles/7");
  bridge = installMainBridge(ROLE, {
    create_candidate: ({ input }) => candidateRecord(input as Record<string, unknown>),
    update_candidate_profile: ({ input }) => candidateRecord(input as Record<string, unknown>),
    upload_resume_file: ({ candidateId, fileName }) => `/uploads/${String(candidateId)}_${String(fileName)}`,
    parse_resume_file: () => "Ten years of Go services.",
    analyze_resume: () => ANALYSIS,
    ...handlers,
  });
  renderMainShell(RECRUITER);
  const ui = userEvent.setup();
  await ui.click(await screen.findByRole("button", { name: "+ Add Candidate" }));
  await screen.findByText("Adding to");
  return ui;
}

const button = (name: string) => screen.getByRole("button", { name });
const errorLine = () => screen.queryByRole("alert")?.textContent ?? null;
const nameField = () => screen.getByRole("textbox", { name: "Name" });
const resumeField = () => screen.getByPlaceholderText("Paste resume text…");

/** Waits until no step of the form is running. */
async function settled() {
  await waitFor(() => expect(screen.getByRole("button", { name: "Save Candidate" })).toHaveProperty("disabled", false));
}

describe("AddCandidateView", () => {
  beforeEach(() => {
    localStorage.clear();
    installSystemScheme(false);
  });
  afterEach(() => {
    expect(bridge.refused).toEqual([]);
    delete window.__QUOREL_IPC__;
    window.history.replaceState(null, "", window.location.pathname);
  });

  // Five megabytes cross the fake bridge as an array of numbers: slow on a loaded machine.
  it.each([
    [5_242_880, null],
    [5_242_881, "Error: File too large. Max is 5MB."],
  ])("a resume file of %i bytes is uploaded or refused with %j", async (size, refusal) => {
    const ui = await openForm();
    await ui.type(nameField(), "Dana Li");
    const file = new File([new Uint8Array(size).fill(7)], "Dana Li CV.pdf", { type: "application/pdf" });
    await ui.upload(screen.getByLabelText("Upload Resume"), file);
    expect(screen.getByText(`Dana Li CV.pdf · ${(size / 1024).toFixed(1)} KB`)).toBeTruthy();
    await ui.click(button("Parse & Analyze"));
    await settled();

    expect(errorLine()).toBe(refusal);
    // The candidate exists before the file is looked at.
    expect(bridge.argsOf("create_candidate")).toHaveLength(1);
    const uploads = bridge.argsOf("upload_resume_file");
    if (refusal) {
      expect(uploads).toEqual([]);
      return;
    }
    expect(uploads).toHaveLength(1);
    const { candidateId, fileName, fileBytes } = uploads[0] as { candidateId: string; fileName: string; fileBytes: number[] };
    expect([candidateId, fileName, fileBytes.length, fileBytes[0]]).toEqual(["31", "Dana Li CV.pdf", size, 7]);
    expect(bridge.argsOf("parse_resume_file")).toEqual([{ candidateId: "31" }]);
    expect(bridge.argsOf("analyze_resume")).toEqual([{ candidateId: "31" }]);
    expect(screen.getByText("Dana Li CV.pdf · 5120.0 KB · saved")).toBeTruthy();
    expect(resumeField()).toHaveProperty("value", "Ten years of Go services.");
    expect(screen.getByText("Resume text preview")).toBeTruthy();
  }, 30_000);

  it("keeps the candidate and asks for pasted text when extraction fails, analysing nothing until then", async () => {
    const refusal = "Legacy .doc is not supported. Please upload .docx, .pdf, or .txt, or paste text manually.";
    const ui = await openForm({
      parse_resume_file: () => {
        throw refusal;
      },
    });
    await ui.type(nameField(), "Dana Li");
    await ui.upload(screen.getByLabelText("Upload Resume"), new File(["old word"], "cv.doc"));
    const loadsBefore = bridge.argsOf("list_candidates_for_role").length;
    await ui.click(button("Parse & Analyze"));
    await settled();

    expect(screen.getByText("Could not parse PDF. Please paste text manually.")).toBeTruthy();
    expect(screen.getByText(refusal)).toBeTruthy();
    expect(screen.getByText("Paste resume text (required)")).toBeTruthy();
    expect(errorLine()).toBeNull();
    expect(bridge.argsOf("analyze_resume")).toEqual([]);
    expect(bridge.argsOf("list_candidates_for_role")).toHaveLength(loadsBefore);

    // Pasted text goes to the same candidate and is what gets saved.
    await ui.type(resumeField(), "Pasted: ten years of Go.");
    await ui.click(button("Save Candidate"));
    await screen.findByText("Role Progress");
    expect(bridge.argsOf("create_candidate")).toHaveLength(1);
    expect(bridge.argsOf("update_candidate_resume")).toEqual([{ candidateId: 31, resumeText: "Pasted: ten years of Go." }]);
    expect(bridge.argsOf("analyze_resume")).toEqual([{ candidateId: "31" }]);
  });

  it("creates the candidate, then asks for a resume when there is neither file nor text", async () => {
    const ui = await openForm();
    await ui.type(nameField(), "Dana Li");
    await ui.type(screen.getByRole("textbox", { name: "Email" }), "dana@example.com");
    await ui.click(button("Parse & Analyze"));
    await settled();

    expect(errorLine()).toBe("Error: Upload a resume file or paste resume text first.");
    expect(bridge.argsOf("create_candidate")).toEqual([
      {
        input: {
          role_id: 7,
          name: "Dana Li",
          email: "dana@example.com",
          resume_text: "",
          resume_file_path: "",
          resume_analysis_json: "",
          preferred_language: "ar",
        },
      },
    ]);
    expect(localStorage.getItem("quorel:candidate-language:31")).toBe("ar");
    expect(bridge.argsOf("analyze_resume")).toEqual([]);
  });

  it("retries a failed analysis and saves the same candidate, never creating another", async () => {
    let analyses = 0;
    const ui = await openForm({
      analyze_resume: () => {
        analyses += 1;
        if (analyses === 1) throw "AI service returned 503";
        return ANALYSIS;
      },
    });
    await ui.type(nameField(), "Dana Li");
    await ui.type(resumeField(), "Ten years of Go.");
    await ui.click(button("Parse & Analyze"));
    await settled();
    expect(screen.getByText("AI service returned 503")).toBeTruthy();
    expect(errorLine()).toBeNull();

    await ui.click(button("Retry Analysis"));
    await screen.findByText("AI Analysis");
    expect(screen.getByText("senior")).toBeTruthy();
    const groups = Array.from(document.querySelectorAll(".quorel-add-candidate__chips")).map((group) => [
      group.querySelector("h4")?.textContent,
      Array.from(group.querySelectorAll("li")).map((chip) => chip.textContent),
    ]);
    expect(groups).toEqual([
      ["Strengths", ["Go", "On-call", "Mentoring"]],
      ["Gaps vs JD", ["Kubernetes"]],
      ["Focus Areas", ["Deploy pipeline"]],
    ]);

    await ui.selectOptions(screen.getByRole("combobox", { name: "Preferred Interview Language" }), "en");
    await ui.click(button("Save Candidate"));
    await screen.findByText("Role Progress");
    expect(bridge.argsOf("create_candidate")).toHaveLength(1);
    // Typed text goes before each analysis and again on Save; name and e-mail
    // are as created, and the analysis on show is kept.
    expect(bridge.argsOf("update_candidate_profile")).toEqual([]);
    expect(bridge.argsOf("update_candidate_resume")).toEqual(Array(3).fill({ candidateId: 31, resumeText: "Ten years of Go." }));
    expect(analyses).toBe(2);
    expect(localStorage.getItem("quorel:candidate-language:31")).toBe("en");
  });

  it("sends a name and e-mail changed after the candidate was created before saving", async () => {
    const ui = await openForm();
    await ui.type(nameField(), "Dana");
    await ui.type(resumeField(), "Ten years of Go.");
    await ui.click(button("Parse & Analyze"));
    await screen.findByText("AI Analysis");

    await ui.type(nameField(), " Li");
    await ui.type(screen.getByRole("textbox", { name: "Email" }), "dana@example.com");
    await ui.click(button("Save Candidate"));
    await screen.findByText("Role Progress");

    expect(bridge.argsOf("create_candidate")).toHaveLength(1);
    expect(bridge.argsOf("update_candidate_profile")).toEqual([
      { input: { candidate_id: 31, name: "Dana Li", email: "dana@example.com", profile_json: '{"source":"referral"}' } },
    ]);
    const order = bridge.calls.map((call) => call.command).filter((command) => command.startsWith("update_candidate"));
    expect(order).toEqual(["update_candidate_resume", "update_candidate_profile", "update_candidate_resume"]);
  });

  it("leaves the form as it was when saving fails, and a second save does not create again", async () => {
    let profileUpdates = 0;
    const ui = await openForm({
      update_candidate_profile: ({ input }) => {
        profileUpdates += 1;
        if (profileUpdates === 1) throw "403 Forbidden: viewer cannot perform add_candidate";
        return candidateRecord(input as Record<string, unknown>);
      },
    });
    await ui.type(nameField(), "Dana");
    await ui.type(resumeField(), "Ten years of Go.");
    await ui.click(button("Parse & Analyze"));
    await screen.findByText("AI Analysis");
    await ui.type(nameField(), " Li");
    await ui.click(button("Save Candidate"));
    await settled();

    expect(errorLine()).toBe("403 Forbidden: viewer cannot perform add_candidate");
    expect(nameField()).toHaveProperty("value", "Dana Li");
    await ui.click(button("Save Candidate"));
    await screen.findByText("Role Progress");
    expect(bridge.argsOf("create_candidate")).toHaveLength(1);
    expect(profileUpdates).toBe(2);
  });

  it("saves a candidate never parsed once, with the pasted text and no analysis", async () => {
    const ui = await openForm();
    await ui.type(nameField(), "Dana Li");
    await ui.type(resumeField(), "Ten years of Go.");
    await ui.click(button("Save Candidate"));
    await screen.findByText("Role Progress");

    expect(bridge.argsOf("create_candidate")).toEqual([
      {
        input: {
          role_id: 7,
          name: "Dana Li",
          email: "",
          resume_text: "Ten years of Go.",
          resume_file_path: "",
          resume_analysis_json: "",
          preferred_language: "ar",
        },
      },
    ]);
    expect(bridge.argsOf("analyze_resume")).toEqual([]);
    expect(localStorage.getItem("quorel:candidate-language:31")).toBe("ar");
  });
});
