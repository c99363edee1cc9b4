import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useLanguage } from "./context";
import { LanguageProvider } from "./LanguageProvider";

// Shows everything a view can take from the provider, and the one control that
// changes the language.
function Probe() {
  const { lang, dir, isRTL, t, formatNumber, setLang } = useLanguage();
  return (
    <div>
      <p data-testid="lang">{lang}</p>
      <p data-testid="dir">{dir}</p>
      <p data-testid="rtl">{String(isRTL)}</p>
      <p data-testid="app-name">{t("appName")}</p>
      <p data-testid="number">{formatNumber(1234.5)}</p>
      <button onClick={() => setLang("ar")}>Arabic</button>
      <button onClick={() => setLang("en")}>English</button>
    </div>
  );
}

function shown() {
  return {
    lang: screen.getByTestId("lang").textContent,
    dir: screen.getByTestId("dir").textContent,
    rtl: screen.getByTestId("rtl").textContent,
    appName: screen.getByTestId("app-name").textContent,
    number: screen.getByTestId("number").textContent,
  };
}

function documentLanguage() {
  const root = document.documentElement;
  return { dir: root.getAttribute("dir"), lang: root.getAttribute("lang") };
}

const ENGLISH_PAGE = { lang: "en", dir: "ltr", rtl: "false", appName: "Quorel", number: "1234.5" };
const ARABIC_PAGE = {
  lang: "ar",
  dir: "rtl",
  rtl: "true",
  appName: "كوريل",
  number: "\u0661\u066C\u0662\u0663\u0664\u066B\u0665",
};

afterEach(() => {
  cleanup();
  localStorage.clear();
  document.documentElement.removeAttribute("dir");
  document.documentElement.removeAttribute("lang");
});

describe("LanguageProvider", () => {
  it.each([
    ["nothing stored", null, ENGLISH_PAGE],
    ["English stored", "en", ENGLISH_PAGE],
    ["Arabic stored", "ar", ARABIC_PAGE],
    ["an unknown language stored", "fr", ENGLISH_PAGE],
    ["Arabic stored in capitals", "AR", ENGLISH_PAGE],
  ])("starts from %s", (_, stored, page) => {
    if (stored !== null) localStorage.setItem("quorel-language", stored);

    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );

    expect(shown()).toEqual(page);
    expect(documentLanguage()).toEqual({ dir: page.dir, lang: page.lang });
    // Starting up only reads; the stored text stays whatever it was.
    expect(localStorage.getItem("quorel-language")).toBe(stored);
  });

  it("overrides a direction and language left on the document", () => {
    document.documentElement.setAttribute("dir", "rtl");
    document.documentElement.setAttribute("lang", "ar");

    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );

    expect(documentLanguage()).toEqual({ dir: "ltr", lang: "en" });
  });

  it("switches to Arabic and back, turning the document and storing each choice", () => {
    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );

    fireEvent.click(screen.getByRole("button", { name: "Arabic" }));
    expect(shown()).toEqual(ARABIC_PAGE);
    expect(documentLanguage()).toEqual({ dir: "rtl", lang: "ar" });
    expect(localStorage.getItem("quorel-language")).toBe("ar");

    fireEvent.click(screen.getByRole("button", { name: "English" }));
    expect(shown()).toEqual(ENGLISH_PAGE);
    expect(documentLanguage()).toEqual({ dir: "ltr", lang: "en" });
    expect(localStorage.getItem("quorel-language")).toBe("en");
  });

  it("starts in the language the previous page switched to", () => {
    const first = render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Arabic" }));
    first.unmount();

    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    expect(shown()).toEqual(ARABIC_PAGE);
  });

  it("keeps the translator, formatter and setter the same across renders", () => {
    const seen: unknown[][] = [];
    function Recorder() {
      const { t, formatNumber, setLang } = useLanguage();
      seen.push([t, formatNumber, setLang]);
      return null;
    }
    const tree = () => (
      <LanguageProvider>
        <Recorder />
      </LanguageProvider>
    );
    const { rerender } = render(tree());
    rerender(tree());
    rerender(tree());

    expect(seen).toHaveLength(3);
    const [first] = seen;
    for (const tools of seen) {
      tools.forEach((tool, i) => expect(tool).toBe(first?.[i]));
    }
  });
});

describe("useLanguage outside a provider", () => {
  it("gives English and a setter that changes nothing", () => {
    render(<Probe />);

    expect(shown()).toEqual(ENGLISH_PAGE);
    fireEvent.click(screen.getByRole("button", { name: "Arabic" }));
    expect(shown()).toEqual(ENGLISH_PAGE);
    expect(localStorage.getItem("quorel-language")).toBeNull();
    expect(documentLanguage()).toEqual({ dir: null, lang: null });
  });
});
