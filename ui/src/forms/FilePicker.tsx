// A file field drawn as one of the page's buttons, labelled in the page's
// language. The engine's own file input stays inside the label, out of sight
// but focusable, so the keyboard and assistive tools reach it and a click
// anywhere on the label opens the engine's file chooser. The input is named by
// the caption alone, not by the button's text.
import { useId, type ComponentProps, type ReactNode } from "react";
import { useLanguage } from "../i18n";

export interface FilePickerProps extends Omit<ComponentProps<"input">, "type" | "className"> {
  label: ReactNode;
}

export function FilePicker({ label, ...input }: FilePickerProps) {
  const { t } = useLanguage();
  const captionId = useId();
  return (
    <label className="quorel-file-picker">
      <span id={captionId}>{label}</span>
      <input type="file" className="sr-only" aria-labelledby={captionId} {...input} />
      <span className="quorel-file-picker__button" aria-hidden="true">
        {t("chooseFile")}
      </span>
    </label>
  );
}
