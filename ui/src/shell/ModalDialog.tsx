// The frame every dialog of the page shares: a dimmed layer over the page, a
// card with a heading, optional header buttons and a close button, the error
// line of the dialog's own refusals and the keyboard behaviour of
// useModalDialog. A click on the layer outside the card closes it unless the
// dialog fills the window.
import { useId, useRef, type ReactNode } from "react";
import { DialogErrorLine } from "./DialogErrorLine";
import { useModalDialog } from "./useModalDialog";

export interface ModalDialogProps {
  title: ReactNode;
  onClose: () => void;
  children: ReactNode;
  /** A line under the heading. */
  subtitle?: ReactNode;
  /** Buttons placed before the close button. */
  actions?: ReactNode;
  /** Why the dialog's last step was refused, shown under the heading. */
  error?: string | null;
  closeText?: string;
  /** False for a dialog whose own buttons close it. */
  closeButton?: boolean;
  cardClassName?: string;
  layerClassName?: string;
  closeOnBackdrop?: boolean;
  /** For a dialog whose texts stay English whatever the page language. */
  lang?: string;
  dir?: "ltr" | "rtl";
}

export function ModalDialog({
  title,
  onClose,
  children,
  subtitle,
  actions,
  error,
  closeText = "✕",
  closeButton = true,
  cardClassName = "quorel-dialog",
  layerClassName = "quorel-dialog-layer",
  closeOnBackdrop = true,
  lang,
  dir,
}: ModalDialogProps) {
  const cardRef = useRef<HTMLDivElement>(null);
  const titleId = useId();
  useModalDialog(true, cardRef, onClose);
  return (
    <div className={layerClassName} onClick={closeOnBackdrop ? onClose : undefined}>
      <div
        ref={cardRef}
        className={`quorel-card ${cardClassName}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        lang={lang}
        dir={dir}
        onClick={(event) => event.stopPropagation()}
      >
        <header className="quorel-dialog__header">
          <div className="quorel-dialog__heading">
            <h2 id={titleId} className="quorel-pre-wrap">
              {title}
            </h2>
            {subtitle && <p className="quorel-muted quorel-pre-wrap">{subtitle}</p>}
          </div>
          <span className="quorel-row-actions">
            {actions}
            {closeButton && (
              <button type="button" aria-label={closeText === "✕" ? "Close" : undefined} onClick={onClose}>
                {closeText}
              </button>
            )}
          </span>
        </header>
        <DialogErrorLine error={error} />
        {children}
      </div>
    </div>
  );
}
