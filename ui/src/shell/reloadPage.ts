// Loads the page again from the start, as a reload of the window would: what
// the page held in memory is gone, and it reads what is stored afresh.
export function reloadPage(): void {
  window.location.reload();
}
