import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { PROFILE_CACHE_KEY } from "../storage";
import { installFakeBridge } from "../test/fakeBridge";
import { Root, type MainShellProps } from "./Root";

const ADA = { id: 1, name: "Ada", email: "", role: "admin", created_by: null, created_at: "t", updated_at: "t" };
const REA = { ...ADA, id: 2, name: "Rea", role: "recruiter" };

function renderRoot() {
  return render(
    <Root
      renderMain={({ profile, onSwitchRole }: MainShellProps) => (
        <div>
          <p>Main for {profile.name}</p>
          <button onClick={onSwitchRole}>Switch Role</button>
        </div>
      )}
      renderOverlay={() => <p>Overlay view</p>}
    />,
  );
}

describe("Root", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => {
    delete window.__QUOREL_IPC__;
  });

  it("sends a first run to profile set-up and creates the user", async () => {
    const bridge = installFakeBridge({
      get_user_profile: () => null,
      upsert_user_profile: (args) => ({ ...ADA, name: (args.input as { name: string }).name }),
    });
    renderRoot();
    expect(await screen.findByText("Welcome to Quorel")).toBeTruthy();
    expect(screen.queryByText("Cancel")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText("Your name"), { target: { value: " Ada " } });
    fireEvent.click(screen.getByText("Get Started"));
    expect(await screen.findByText((_, element) => element?.tagName === "P" && element.textContent === "Main for  Ada ")).toBeTruthy();
    expect(bridge.calls.at(-1)).toEqual({
      command: "upsert_user_profile",
      args: { input: { name: " Ada ", email: "", role: "admin" } },
    });
    expect(JSON.parse(localStorage.getItem(PROFILE_CACHE_KEY)!).name).toBe(" Ada ");
    expect(bridge.refused).toEqual([]);
  });

  it("shows the core's refusal in the form and keeps it open", async () => {
    installFakeBridge({
      get_user_profile: () => null,
      upsert_user_profile: () => Promise.reject("Name is required"),
    });
    renderRoot();
    fireEvent.change(await screen.findByPlaceholderText("Your name"), { target: { value: "x" } });
    fireEvent.click(screen.getByText("Get Started"));
    expect(await screen.findByText("Name is required")).toBeTruthy();
    expect(screen.getByText("Welcome to Quorel")).toBeTruthy();
  });

  it("removes the cache when the core has no active user", async () => {
    localStorage.setItem(PROFILE_CACHE_KEY, JSON.stringify(ADA));
    installFakeBridge({ get_user_profile: () => null });
    renderRoot();
    expect(await screen.findByText("Welcome to Quorel")).toBeTruthy();
    expect(localStorage.getItem(PROFILE_CACHE_KEY)).toBeNull();
  });

  it("opens with the cached profile when the core cannot answer", async () => {
    localStorage.setItem(PROFILE_CACHE_KEY, JSON.stringify(ADA));
    installFakeBridge({ get_user_profile: () => Promise.reject("DB lock poisoned") });
    renderRoot();
    expect(await screen.findByText("Main for Ada")).toBeTruthy();
  });

  it("lets only an administrator change the role when switching", async () => {
    installFakeBridge({ get_user_profile: () => REA });
    renderRoot();
    fireEvent.click(await screen.findByText("Switch Role"));
    expect(screen.getByText("Save Profile")).toBeTruthy();
    expect((screen.getByText("Recruiter").closest("button") as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Recruiter").closest("button")!.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByText("Cancel"));
    expect(await screen.findByText("Main for Rea")).toBeTruthy();
  });

  it("drops a refused save when the set-up is cancelled, so reopening starts clean", async () => {
    installFakeBridge({
      get_user_profile: () => REA,
      upsert_user_profile: () => Promise.reject("Name is required"),
    });
    renderRoot();
    fireEvent.click(await screen.findByText("Switch Role"));
    fireEvent.click(screen.getByText("Save Profile"));
    expect(await screen.findByText("Name is required")).toBeTruthy();
    fireEvent.click(screen.getByText("Cancel"));
    fireEvent.click(await screen.findByText("Switch Role"));
    expect(screen.getByText("Save Profile")).toBeTruthy();
    expect(screen.queryByText("Name is required")).toBeNull();
  });

  it("never asks for a profile in the overlay window", async () => {
    const bridge = installFakeBridge({}, "overlay");
    renderRoot();
    expect(await screen.findByText("Overlay view")).toBeTruthy();
    await act(async () => {});
    expect(bridge.calls.map((c) => c.command)).not.toContain("get_user_profile");
  });

  it("shows the loading line until the core answers", async () => {
    let answer: (value: unknown) => void = () => {};
    installFakeBridge({ get_user_profile: () => new Promise((resolve) => (answer = resolve)) });
    renderRoot();
    expect(await screen.findByText("Loading your workspace…")).toBeTruthy();
    await act(async () => answer(ADA));
    await waitFor(() => expect(screen.getByText("Main for Ada")).toBeTruthy());
  });
});
