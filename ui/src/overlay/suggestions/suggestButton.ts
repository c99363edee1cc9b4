// The action bar's suggest button, which the screen frame draws. Ctrl/Cmd+S
// runs the same request even when the button is disabled for not listening.
import type { TranslateFn } from "../../i18n";

export interface SuggestButtonInputs {
  hasContext: boolean;
  listening: boolean;
  loading: boolean;
  coolingDown: boolean;
}

/** The label after "💡 " and whether the button is disabled. */
export function suggestButtonState(inputs: SuggestButtonInputs, t: TranslateFn): { text: string; disabled: boolean } {
  const text = inputs.loading ? t("thinking") : inputs.coolingDown ? "Please wait" : t("suggestNow");
  const disabled = !inputs.hasContext || inputs.loading || inputs.coolingDown || !inputs.listening;
  return { text, disabled };
}
