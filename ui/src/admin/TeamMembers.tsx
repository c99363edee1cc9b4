// The team members section: each member's role can be changed in place or the
// member removed; the row below adds a member. All rows share one grid, so
// names, addresses, roles and buttons stand in columns.
import type { FormEvent } from "react";
import { TextInput } from "../forms/TextField";
import { useConfirmation } from "../shell/confirmation/useConfirmation";
import type { UserProfile } from "../types";
import { TEAM_ROLES, teamRoleLabel } from "./records";
import type { AdminPanelState } from "./useAdminPanel";

function RoleSelect({ value, label, onChange }: { value: string; label: string; onChange: (role: string) => void }) {
  return (
    <select aria-label={label} value={value} onChange={(e) => onChange(e.target.value)}>
      {TEAM_ROLES.map((role) => (
        <option key={role} value={role}>
          {teamRoleLabel(role)}
        </option>
      ))}
    </select>
  );
}

export function TeamMembers({ panel }: { panel: AdminPanelState }) {
  const { users, newMember, setNewMember } = panel;
  const { confirm } = useConfirmation();

  const remove = async (user: UserProfile) => {
    if (await confirm("removeMember", { name: user.name })) void panel.removeMember(user.id);
  };

  const add = (event: FormEvent) => {
    event.preventDefault();
    void panel.saveMember();
  };

  return (
    <section className="quorel-admin-section quorel-admin-team">
      <h3>Team Members</h3>
      {users.map((user) => (
        <div key={user.id} className="quorel-admin-team__row quorel-control-row">
          {/* A field ends a long value in an ellipsis: the title gives it whole, on hover and to assistive technology. */}
          <TextInput readOnly aria-label="Member name" value={user.name} title={user.name} />
          <TextInput readOnly aria-label="Member email" value={user.email} title={user.email} />
          <RoleSelect
            label={`Role of ${user.name}`}
            value={user.role}
            onChange={(role) => void panel.saveMember({ ...user, role })}
          />
          <button type="button" className="quorel-danger-btn" onClick={() => void remove(user)}>
            Remove
          </button>
        </div>
      ))}
      <hr />
      <form className="quorel-admin-team__row quorel-control-row" onSubmit={add}>
        <TextInput
          required
          aria-label="Name"
          placeholder="Name"
          value={newMember.name}
          onChange={(e) => setNewMember({ ...newMember, name: e.target.value })}
        />
        <TextInput
          type="email"
          aria-label="Email"
          placeholder="Email"
          value={newMember.email}
          onChange={(e) => setNewMember({ ...newMember, email: e.target.value })}
        />
        <RoleSelect
          label="New member role"
          value={newMember.role}
          onChange={(role) => setNewMember({ ...newMember, role })}
        />
        <button type="submit" className="quorel-primary-btn">
          Add Member
        </button>
      </form>
    </section>
  );
}
