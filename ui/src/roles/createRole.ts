// Creating a role from a filled-in form: the core builds the role with its
// question bank and rubric in one (paid) AI call, then the interview context
// is saved on the new role. The role exists once the first call succeeds, so
// a failure of the context step is handed back with the role, never thrown.
import { errorText, invoke } from "../bridge";
import { writeRoleLanguage, type ContentLanguage } from "../i18n";
import type { NewRoleDraft } from "./newRoleDraft";
import type { Role } from "../main/records";

export interface CreatedRole {
  role: Role;
  /** Why the interview context could not be saved, or null. */
  contextError: string | null;
}

function atLeastOne(target: number | null | undefined): number {
  return typeof target === "number" && Number.isFinite(target) && target >= 1 ? Math.trunc(target) : 1;
}

/** REQUIRES: nothing else creates a role from this draft meanwhile. Rejects with the core's text. */
export function createRoleAndGenerate(draft: NewRoleDraft, language: ContentLanguage): Promise<Role> {
  return invoke<Role>("create_role_and_generate", {
    input: {
      title: draft.title,
      seniority: draft.seniority,
      jd_text: draft.jdText,
      primary_language: language,
      role_profile_json: draft.profileText,
    },
  });
}

/**
 * Saves a non-blank interview context on the new role and remembers the
 * chosen interview language under the role's id, whatever language the core
 * stored. Never rejects.
 */
export async function finishNewRole(role: Role, interviewContext: string, language: ContentLanguage): Promise<CreatedRole> {
  let finished: CreatedRole = { role, contextError: null };
  const context = interviewContext.trim();
  if (context !== "") {
    try {
      const updated = await invoke<Role>("update_role_details", {
        input: {
          id: role.id,
          jd_text: role.jd_text,
          notes: role.notes ?? "",
          company_context: context,
          closing_date: role.closing_date ?? "",
          hiring_target: atLeastOne(role.hiring_target),
        },
      });
      finished = { role: updated, contextError: null };
    } catch (reason) {
      finished = { role, contextError: errorText(reason) };
    }
  }
  writeRoleLanguage(finished.role.id, language);
  return finished;
}
