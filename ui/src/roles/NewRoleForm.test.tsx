import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ContentLanguage } from "../i18n";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { roleRecord } from "../test/roleRecord";
import { EMPTY_NEW_ROLE_DRAFT, type NewRoleDraft } from "./newRoleDraft";
import { NewRoleForm } from "./NewRoleForm";
import type { Role } from "../main/records";

const PROFILE = {
  role_category: "backend_engineering",
  seniority_level: "senior",
  primary_skills: ["Go", "PostgreSQL"],
  secondary_skills: [],
  key_responsibilities: ["Own the billing service"],
  interview_focus_areas: ["System design"],
  suggested_interview_structure: { screening: ["Motivation"], deep_dive: [], cultural: [] },
  question_complexity: "deep_technical",
  red_flags_to_probe: [],
};

// Null texts and a zero target, as a role may come back before its details are set.
function role(overrides: Partial<Role> = {}): Role {
  return roleRecord({ notes: null, company_context: null, closing_date: null, hiring_target: 0, ...overrides });
}

// The shell's side of the form: the draft, the shared language, busy and the error line.
function Harness({ onCreated, onCancel }: { onCreated: (role: Role, error: string | null) => void; onCancel?: () => void }) {
  const [draft, setDraft] = useState<NewRoleDraft>(EMPTY_NEW_ROLE_DRAFT);
  const [language, setLanguage] = useState<ContentLanguage>("en");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  return (
    <>
      {error && <p role="alert">{error}</p>}
      <output data-testid="language">{language}</output>
      <NewRoleForm
        draft={draft}
        onDraftChange={setDraft}
        language={language}
        onLanguageChange={setLanguage}
        busy={busy}
        onBusyChange={setBusy}
        onError={setError}
        onCreated={onCreated}
        onCancel={onCancel ?? (() => {})}
      />
    </>
  );
}

const createButton = () => screen.getByRole("button", { name: "Create Intelligent Role" });
const titleField = () => screen.getByPlaceholderText("e.g. Senior Frontend Engineer");
const jdField = () => screen.getByPlaceholderText("Paste the job description here…");
const contextField = () => screen.getByPlaceholderText(/^Company values/);
const profileField = () => screen.getByRole("textbox", { name: "Editable Role Intelligence Profile" });

async function fillIn(user: ReturnType<typeof userEvent.setup>, title = "Backend Engineer", jd = "Build services") {
  await user.type(titleField(), title);
  await user.type(jdField(), jd);
}

let bridge: FakeBridge;
beforeEach(() => localStorage.clear());
afterEach(() => expect(bridge.refused).toEqual([]));

describe("NewRoleForm", () => {
  it("lets every text field take its direction from its value", () => {
    bridge = installFakeBridge();
    const { container } = render(<Harness onCreated={() => {}} />);
    const fields = [...container.querySelectorAll("input, textarea")];
    expect(fields).toHaveLength(3);
    expect(fields.every((field) => field.getAttribute("dir") === "auto")).toBe(true);
  });

  it("shows the analysed profile until the job description changes", async () => {
    bridge = installFakeBridge({ classify_role: () => PROFILE });
    const user = userEvent.setup();
    render(<Harness onCreated={() => {}} />);
    await fillIn(user, "  Backend Engineer ");
    await user.click(screen.getByRole("button", { name: "Analyze Role" }));

    expect(bridge.calls).toEqual([{ command: "classify_role", args: { jdText: "Build services" } }]);
    expect(screen.getByText("Role DNA — will stay on this job’s dashboard after create")).toBeTruthy();
    expect(screen.getByText("Senior · Backend Engineering")).toBeTruthy();
    expect(screen.getByText("Backend Engineer")).toBeTruthy();
    expect(JSON.parse((profileField() as HTMLTextAreaElement).value)).toEqual(PROFILE);

    await user.type(jdField(), " and APIs");
    expect(screen.queryByText(/Role DNA/)).toBeNull();
    expect(screen.queryByRole("textbox", { name: "Editable Role Intelligence Profile" })).toBeNull();
  });

  it("shows a refused analysis in the error line", async () => {
    bridge = installFakeBridge({ classify_role: () => Promise.reject("Job description is required") });
    const user = userEvent.setup();
    render(<Harness onCreated={() => {}} />);
    await user.type(jdField(), "   ");
    expect(screen.getByRole("button", { name: "Analyze Role" })).toHaveProperty("disabled", true);
    await user.type(jdField(), "x");
    await user.click(screen.getByRole("button", { name: "Analyze Role" }));
    expect(screen.getByRole("alert").textContent).toBe("Job description is required");
    expect(screen.getByRole("button", { name: "Analyze Role" })).toHaveProperty("disabled", false);
  });

  it.each([
    ["a title of spaces", "   ", null],
    ["an empty profile object", "Backend Engineer", "{}"],
    ["a profile without category or complexity", "Backend Engineer", '{"seniority_level":"senior"}'],
    ["profile text that is not JSON", "Backend Engineer", "{ oops"],
  ])("keeps create disabled for %s", async (_, title, profileText) => {
    bridge = installFakeBridge({ classify_role: () => PROFILE });
    const user = userEvent.setup();
    render(<Harness onCreated={() => {}} />);
    await fillIn(user, title);
    if (profileText !== null) {
      await user.click(screen.getByRole("button", { name: "Analyze Role" }));
      fireEvent.change(profileField(), { target: { value: profileText } });
      expect(screen.getByText("Fix the profile JSON before saving.")).toBeTruthy();
    }
    expect(createButton()).toHaveProperty("disabled", true);
    if (profileText !== null) {
      // Without profile text the core classifies the job description itself.
      fireEvent.change(profileField(), { target: { value: "" } });
      expect(createButton()).toHaveProperty("disabled", false);
    }
  });

  it("saves an interview context on the new role and remembers the chosen language", async () => {
    bridge = installFakeBridge({
      create_role_and_generate: () => role({ notes: "n", closing_date: "2027-01-31" }),
      update_role_details: () => role({ company_context: "We value candour" }),
    });
    const onCreated = vi.fn();
    const user = userEvent.setup();
    render(<Harness onCreated={onCreated} />);
    await fillIn(user);
    await user.selectOptions(screen.getByRole("combobox", { name: "Seniority" }), "Senior");
    await user.selectOptions(screen.getByRole("combobox", { name: "Interview Language" }), "ar");
    await user.type(contextField(), "  We value candour \n");
    await user.click(createButton());

    expect(bridge.calls).toEqual([
      {
        command: "create_role_and_generate",
        args: {
          input: {
            title: "Backend Engineer",
            seniority: "Senior",
            jd_text: "Build services",
            primary_language: "ar",
            role_profile_json: "",
          },
        },
      },
      {
        command: "update_role_details",
        args: {
          input: {
            id: 41,
            jd_text: "Build services",
            notes: "n",
            company_context: "We value candour",
            closing_date: "2027-01-31",
            hiring_target: 1,
          },
        },
      },
    ]);
    // The core stored "en"; the page keeps the language the user chose.
    expect(localStorage.getItem("quorel:role-language:41")).toBe("ar");
    expect(onCreated).toHaveBeenCalledExactlyOnceWith(role({ company_context: "We value candour" }), null);
    expect((titleField() as HTMLInputElement).value).toBe("");
    expect(screen.getByTestId("language").textContent).toBe("ar");
  });

  it("creates with one call when the interview context is blank", async () => {
    bridge = installFakeBridge({ create_role_and_generate: () => role() });
    const onCreated = vi.fn();
    const user = userEvent.setup();
    render(<Harness onCreated={onCreated} />);
    await fillIn(user);
    await user.type(contextField(), "  \n ");
    await user.click(createButton());
    expect(bridge.calls.map((call) => call.command)).toEqual(["create_role_and_generate"]);
    expect(localStorage.getItem("quorel:role-language:41")).toBe("en");
    expect(onCreated).toHaveBeenCalledExactlyOnceWith(role(), null);
  });

  it("creates once when pressed twice before the first press re-renders", async () => {
    let answer: (value: Role) => void = () => {};
    bridge = installFakeBridge({ create_role_and_generate: () => new Promise<Role>((resolve) => (answer = resolve)) });
    const onCreated = vi.fn();
    const user = userEvent.setup();
    const { container } = render(<Harness onCreated={onCreated} />);
    await fillIn(user);
    const form = container.querySelector("form")!;
    act(() => {
      fireEvent.submit(form);
      fireEvent.submit(form);
    });
    expect(createButton).toThrow();
    expect(screen.getByRole("button", { name: "Building Role Intelligence…" })).toHaveProperty("disabled", true);
    await act(async () => answer(role()));
    expect(bridge.calls.map((call) => call.command)).toEqual(["create_role_and_generate"]);
    expect(onCreated).toHaveBeenCalledOnce();
  });

  it("hands over the new role with the context step's error and never creates again", async () => {
    bridge = installFakeBridge({
      create_role_and_generate: () => role(),
      update_role_details: () => Promise.reject("Only active roles can be edited. Extend or reopen the role first."),
    });
    const onCreated = vi.fn();
    const user = userEvent.setup();
    const { container } = render(<Harness onCreated={onCreated} />);
    await fillIn(user);
    await user.type(contextField(), "Probe ownership");
    await user.click(createButton());
    expect(onCreated).toHaveBeenCalledExactlyOnceWith(role(), "Only active roles can be edited. Extend or reopen the role first.");
    expect(localStorage.getItem("quorel:role-language:41")).toBe("en");

    await fillIn(user);
    await user.type(contextField(), "Probe ownership");
    fireEvent.submit(container.querySelector("form")!);
    await act(async () => {});
    expect(bridge.calls.map((call) => call.command)).toEqual(["create_role_and_generate", "update_role_details"]);
    expect(onCreated).toHaveBeenCalledOnce();
  });

  it("keeps the values after a refused create and lets the user try again", async () => {
    let refusals = 1;
    bridge = installFakeBridge({
      create_role_and_generate: () => (refusals-- > 0 ? Promise.reject("Complete user setup before creating a role") : role()),
    });
    const onCreated = vi.fn();
    const user = userEvent.setup();
    render(<Harness onCreated={onCreated} />);
    await fillIn(user);
    await user.click(createButton());
    expect(screen.getByRole("alert").textContent).toBe("Complete user setup before creating a role");
    expect((titleField() as HTMLInputElement).value).toBe("Backend Engineer");
    expect(onCreated).not.toHaveBeenCalled();

    await user.click(createButton());
    expect(screen.queryByRole("alert")).toBeNull();
    expect(onCreated).toHaveBeenCalledOnce();
  });

  it("cancel empties the form and sets the language to mixed", async () => {
    bridge = installFakeBridge();
    const onCancel = vi.fn();
    const user = userEvent.setup();
    render(<Harness onCreated={() => {}} onCancel={onCancel} />);
    await fillIn(user);
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledOnce();
    expect((titleField() as HTMLInputElement).value).toBe("");
    expect((jdField() as HTMLTextAreaElement).value).toBe("");
    expect(screen.getByTestId("language").textContent).toBe("mixed");
  });

  it("shows a markup-like title as text", async () => {
    bridge = installFakeBridge({ classify_role: () => PROFILE });
    const user = userEvent.setup();
    const { container } = render(<Harness onCreated={() => {}} />);
    await fillIn(user, "<img src=x onerror=alert(1)>");
    await user.click(screen.getByRole("button", { name: "Analyze Role" }));
    expect(screen.getByText("<img src=x onerror=alert(1)>")).toBeTruthy();
    expect(container.querySelector("img")).toBeNull();
  });
});
