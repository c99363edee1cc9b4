// Where a dialog says why its last step was refused: inside the dialog, under
// its heading, rather than on the view behind it, which the dialog covers.
export function DialogErrorLine({ error }: { error: string | null | undefined }) {
  if (!error) return null;
  return (
    <p className="quorel-error-line quorel-dialog__error" role="alert">
      {error}
    </p>
  );
}
