// The application's version as the core reports it.
import { useEffect, useState } from "react";
import { errorText, invoke } from "../bridge";

export function AppVersion() {
  const [version, setVersion] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    invoke<string>("get_app_version").then(setVersion, (reason) => setError(errorText(reason)));
  }, []);
  if (error) return <span id="app-error">{error}</span>;
  return (
    <span className="quorel-app-version">
      Quorel <span id="app-version" data-testid="app-version">{version ?? "…"}</span>
    </span>
  );
}
