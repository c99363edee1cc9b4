// Chooses what a window shows: the interview overlay in the `overlay` window;
// in `main`, profile set-up until a user exists (or when asked for), else the
// main application. Keeps the active user's profile and its cache.
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { errorText, invoke, windowLabel } from "../bridge";
import { EnglishText } from "../i18n";
import { ProfileSetup } from "../profile/ProfileSetup";
import { readCachedProfile, writeCachedProfile } from "../storage";
import type { ProfileInput, UserProfile } from "../types";

export interface MainShellProps {
  profile: UserProfile;
  onSwitchRole: () => void;
  onUserChanged: (profile: UserProfile) => void;
}

export interface RootProps {
  renderMain: (props: MainShellProps) => ReactNode;
  renderOverlay: () => ReactNode;
}

function FullWindowLine({ text }: { text: string }) {
  return (
    <div className="quorel-full-window-line">
      <EnglishText>{text}</EnglishText>
    </div>
  );
}

export function Root({ renderMain, renderOverlay }: RootProps) {
  const [label, setLabel] = useState<string | null>(null);
  const [profile, setProfile] = useState<UserProfile | null>(() => readCachedProfile());
  const [loading, setLoading] = useState(true);
  const [setupRequested, setSetupRequested] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => setLabel(windowLabel()), []);

  // The profile shown and the one cached always change together.
  const remember = useCallback((next: UserProfile | null) => {
    setProfile(next);
    writeCachedProfile(next);
  }, []);

  useEffect(() => {
    if (label === null) return;
    if (label === "overlay") {
      setLoading(false);
      return;
    }
    let current = true;
    setLoading(true);
    invoke<UserProfile | null>("get_user_profile")
      .then((loaded) => current && remember(loaded))
      .catch((reason) => current && setError(errorText(reason)))
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [label, remember]);

  const save = useCallback(async (input: ProfileInput) => {
    setSaving(true);
    setError(null);
    try {
      remember(await invoke<UserProfile>("upsert_user_profile", { input }));
      setSetupRequested(false);
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setSaving(false);
    }
  }, [remember]);

  // A refusal belongs to the attempt that caused it: closing the set-up drops it.
  const closeSetup = useCallback(() => {
    setSetupRequested(false);
    setError(null);
  }, []);

  if (label === null) return <FullWindowLine text="Loading…" />;
  if (label === "overlay") return <>{renderOverlay()}</>;
  if (loading) return <FullWindowLine text="Loading your workspace…" />;
  if (!profile || setupRequested) {
    return (
      <ProfileSetup
        initialProfile={profile}
        saving={saving}
        error={error}
        onSubmit={save}
        onCancel={profile ? closeSetup : undefined}
        canChangeRole={!profile || profile.role === "admin"}
      />
    );
  }
  return <>{renderMain({ profile, onSwitchRole: () => setSetupRequested(true), onUserChanged: remember })}</>;
}
