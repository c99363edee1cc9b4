import { availableParallelism } from "node:os";

import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";
import { leavePdfHelpersOut } from "./vite/leavePdfHelpersOut.ts";

// The page is served by the native shell from quorel://localhost/, with its
// files under /assets/. The output folder may be overridden from the command
// line (--outDir), so nothing here depends on where it lands.
export default defineConfig({
  base: "/",
  plugins: [react(), leavePdfHelpersOut()],
  build: {
    outDir: "dist",
    sourcemap: false,
    // Emit every font and image as a file instead of a data: URL.
    assetsInlineLimit: 0,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test/setup.ts"],
    // Loading jsdom costs more than most files' cases: each worker process
    // loads it once and runs every file it is given in a fresh context of
    // its own, rather than starting anew for each file. Every core gets a
    // worker; the default leaves one idle.
    pool: "vmForks",
    maxWorkers: availableParallelism(),
    // A case waits on conditions, never on time; on two busy cores one can
    // still take longer than the runner's default five seconds.
    testTimeout: 60000,
  },
});
