// The PDF library imports three helpers of its own only on demand: html2canvas
// and dompurify for its .html() method, canvg for addSvgAsImage(). No export
// of the page calls either, so the helpers are left out: an import of any of
// them resolves to one small module that fails as it loads, which the library
// reports as "Could not load <name>: ...". The build fails should a file of
// theirs reach the page another way.
import type { Plugin } from "vite";

const HELPERS = ["html2canvas", "dompurify", "canvg"];
const STAND_IN = "\0pdf-helper-left-out";

function isHelper(source: string): boolean {
  return HELPERS.some((name) => source === name || source.startsWith(`${name}/`));
}

export function leavePdfHelpersOut(): Plugin {
  return {
    name: "quorel:leave-pdf-helpers-out",
    enforce: "pre",
    resolveId(source) {
      return isHelper(source) ? STAND_IN : null;
    },
    load(id) {
      return id === STAND_IN ? `throw new Error("left out of the page");` : null;
    },
    generateBundle(_options, bundle) {
      for (const file of Object.values(bundle)) {
        if (file.type !== "chunk") continue;
        const reached = file.moduleIds.find((id) => HELPERS.some((name) => id.includes(`/node_modules/${name}/`)));
        if (reached) this.error(`${reached} reached the page in ${file.fileName}`);
      }
    },
  };
}
