// Offers text the page made as a file download. The native shell saves
// object-URL downloads in the Downloads folder under the suggested name.
export function downloadFile(name: string, text: string, type: string): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download reads the object only after the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
