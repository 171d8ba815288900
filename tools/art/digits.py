"""Digits 1-9 as stroked paths in a 40 x 60 box: the sprite rasteriser draws no text, so the numbers
on the book spines are shapes. Each digit is a list of SVG path data strings (and circles for 8)."""

DIGITS = {
    1: ["M12 15 L21 6 L21 54"],
    2: ["M8 18 C8 3 32 3 32 18 C32 31 9 40 8 54 L32 54"],
    3: ["M8 12 C13 3 31 3 31 16 C31 25 22 28 17 28 C27 28 33 34 33 42 C33 57 12 58 7 48"],
    4: ["M26 54 L26 6 L6 40 L35 40"],
    5: ["M31 6 L11 6 L9 28 C15 23 33 22 33 40 C33 57 12 58 7 48"],
    6: ["M29 8 C17 2 8 16 8 38 C8 52 15 56 21 56 C29 56 33 49 33 41 C33 32 27 27 20 27 C14 27 9 31 8 38"],
    7: ["M6 6 L33 6 L16 54"],
    8: ["M20 29 C11 29 9 23 9 18 C9 11 14 6 20 6 C26 6 31 11 31 18 C31 23 29 29 20 29 C10 29 7 36 7 42 C7 50 13 55 20 55 C27 55 33 50 33 42 C33 36 30 29 20 29"],
    9: ["M11 52 C23 58 32 44 32 22 C32 8 25 4 19 4 C11 4 7 11 7 19 C7 28 13 33 20 33 C26 33 31 29 32 22"],
}


def digit(n, x, y, scale, colour, width=8.0):
    """The digit n with its 40 x 60 box's top left at (x, y), scaled."""
    out = [f'<g transform="translate({x:.1f} {y:.1f}) scale({scale:.3f})" fill="none" stroke="{colour}" '
           f'stroke-width="{width:.1f}" stroke-linecap="round" stroke-linejoin="round">']
    for d in DIGITS[n]:
        out.append(f'<path d="{d}"/>')
    out.append('</g>')
    return "".join(out)
