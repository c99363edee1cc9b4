// Whether a field's placeholder fits in the field: the same text, face and
// width in a block that wraps as the field does (a one-line input does not),
// measured against the field's room.

/** { placeholder, wide, high } of the first field matching `css`. */
export function placeholderFits(driver, css) {
  return driver.executeScript(`
      const field = document.querySelector(arguments[0]);
      const style = getComputedStyle(field);
      const px = (value) => parseFloat(value) || 0;
      const width = field.clientWidth - px(style.paddingLeft) - px(style.paddingRight);
      const height = field.clientHeight - px(style.paddingTop) - px(style.paddingBottom);
      const copy = document.createElement("div");
      copy.textContent = field.placeholder;
      copy.style.cssText = "position: fixed; left: 0; top: 0; visibility: hidden; overflow: hidden; box-sizing: content-box;";
      for (const property of ["fontFamily", "fontSize", "fontWeight", "fontStyle", "letterSpacing", "lineHeight", "wordSpacing"]) {
        copy.style[property] = style[property];
      }
      copy.style.width = width + "px";
      copy.style.whiteSpace = field.localName === "textarea" ? "pre-wrap" : "pre";
      document.body.append(copy);
      const fits = { wide: copy.scrollWidth <= Math.ceil(width), high: copy.scrollHeight <= Math.ceil(height) };
      copy.remove();
      return { placeholder: field.placeholder, ...fits };`, css);
}
