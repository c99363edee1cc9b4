// A role profile laid out for reading: the level and kind of the role, its
// skill lists and the suggested shape of the interview. The new role form
// shows it under the editable JSON and the role view as its "Role DNA".
// Every value is untrusted model output, drawn as text only, each line in its
// own direction by the line rule.
import type { ReactNode } from "react";
import { WrittenLines } from "../i18n";
import { profileLabel, type RoleProfile } from "./roleProfile";
import "./roles.css";

export interface RoleProfileDisplayProps {
  profile: RoleProfile;
  titleLabel: string;
}

function ChipList({ items }: { items: string[] }) {
  if (items.length === 0) return <p className="quorel-profile-none">None extracted</p>;
  return (
    <ul className="quorel-chip-list">
      {items.map((item, index) => (
        <li key={index} className="quorel-chip">
          <WrittenLines text={item} />
        </li>
      ))}
    </ul>
  );
}

function BulletList({ items }: { items: string[] }) {
  if (items.length === 0) return <p className="quorel-profile-none">None extracted</p>;
  return (
    <ul className="quorel-bullet-list">
      {items.map((item, index) => (
        <li key={index}>
          <WrittenLines text={item} />
        </li>
      ))}
    </ul>
  );
}

function ProfileSection({ heading, children }: { heading: string; children: ReactNode }) {
  return (
    <section className="quorel-profile-section">
      <h4>{heading}</h4>
      {children}
    </section>
  );
}

export function RoleProfileDisplay({ profile, titleLabel }: RoleProfileDisplayProps) {
  const structure = [
    { heading: "Screening", items: profile.suggested_interview_structure.screening },
    { heading: "Deep dive", items: profile.suggested_interview_structure.deep_dive },
    { heading: "Cultural", items: profile.suggested_interview_structure.cultural },
  ].filter((column) => column.items.length > 0);

  return (
    <div className="quorel-role-profile">
      <div className="quorel-role-profile-head">
        <span className="quorel-chip">
          {profileLabel(profile.seniority_level)} · {profileLabel(profile.role_category)}
        </span>
        <span className="quorel-chip">{profileLabel(profile.question_complexity)}</span>
        <strong className="quorel-untrusted-text">
          <WrittenLines text={titleLabel} />
        </strong>
      </div>
      <ProfileSection heading="Primary skills">
        <ChipList items={profile.primary_skills} />
      </ProfileSection>
      <ProfileSection heading="Secondary skills">
        <ChipList items={profile.secondary_skills} />
      </ProfileSection>
      <ProfileSection heading="Key responsibilities">
        <BulletList items={profile.key_responsibilities} />
      </ProfileSection>
      <ProfileSection heading="Interview focus areas">
        <ChipList items={profile.interview_focus_areas} />
      </ProfileSection>
      <ProfileSection heading="Red flags to probe">
        <ChipList items={profile.red_flags_to_probe} />
      </ProfileSection>
      {structure.length > 0 && (
        <div className="quorel-profile-structure" style={{ gridTemplateColumns: `repeat(${structure.length}, 1fr)` }}>
          {structure.map((column) => (
            <ProfileSection key={column.heading} heading={column.heading}>
              <BulletList items={column.items} />
            </ProfileSection>
          ))}
        </div>
      )}
    </div>
  );
}
