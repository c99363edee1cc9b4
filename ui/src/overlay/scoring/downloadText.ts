// Hands a text to the browser as a file download. The webview shell decides
// where page downloads are saved; the page only offers the file.

export function downloadText(fileName: string, text: string, contentType: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: contentType }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    // The click has started the download; revoking later lets it read the blob.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
