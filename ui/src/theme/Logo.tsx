import type { CSSProperties } from "react";

export const LOGO_SRC = "/logo.png";
export const DEFAULT_LOGO_HEIGHT = 28;

export interface LogoProps {
  /** In CSS pixels; the width follows the image's proportions. */
  height?: number;
  className?: string;
  style?: CSSProperties;
}

export function Logo({ height = DEFAULT_LOGO_HEIGHT, className, style }: LogoProps) {
  return (
    <img
      src={LOGO_SRC}
      alt="Quorel"
      height={height}
      className={className}
      // The inline height wins over any sizing rule an image may pick up from a view.
      style={{ height, width: "auto", objectFit: "contain", ...style }}
    />
  );
}
