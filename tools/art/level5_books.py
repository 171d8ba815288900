"""The books and bookends of level 5 (the bookshelf): one SVG per book, sized 100 px per world unit,
so a book's sprite is exactly its collider. Run from the repository root."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from digits import digit  # noqa: E402

OUT = "assets/sprites/levels/5"
# number: (width, height, cover, band)
BOOKS = {
    1: (1.00, 3.2, "#c0392b", "#f2c14e"),
    2: (1.30, 3.6, "#2e6fb0", "#f5e6c8"),
    3: (0.80, 2.8, "#e08a2c", "#6b3a1e"),
    4: (1.20, 3.4, "#3f8f5a", "#f2c14e"),
    5: (0.90, 3.0, "#7b4fa0", "#f5e6c8"),
    6: (1.40, 3.8, "#1f8a8a", "#f7d98b"),
    7: (1.10, 3.3, "#d65a78", "#fbe3c2"),
    8: (0.85, 2.9, "#5a6b7d", "#f2c14e"),
    9: (1.25, 3.5, "#8b5a2b", "#f5e6c8"),
}


def shade(hex_colour, f):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = (lambda c: int(c * f)) if f < 1 else (lambda c: int(c + (255 - c) * (f - 1)))
    return "#%02x%02x%02x" % tuple(max(0, min(255, mix(c))) for c in (r, g, b))


def book(n, w, h, cover, band):
    W, H = round(w * 100), round(h * 100)
    label_w = W - 22
    label_h = 84
    ly = round(H * 0.40 - label_h / 2)
    scale = min((label_w - 12) / 40, (label_h - 16) / 60)
    dx = (W - 40 * scale) / 2
    dy = ly + (label_h - 60 * scale) / 2
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">',
        f'<rect x="2" y="0" width="{W - 4}" height="{H}" rx="9" fill="{shade(cover, 0.72)}"/>',
        f'<rect x="2" y="0" width="{W - 12}" height="{H - 4}" rx="9" fill="{cover}"/>',
        f'<rect x="8" y="6" width="7" height="{H - 16}" rx="3.5" fill="{shade(cover, 1.25)}"/>',
        f'<rect x="2" y="{round(H * 0.08)}" width="{W - 12}" height="14" fill="{band}"/>',
        f'<rect x="2" y="{round(H * 0.08) + 22}" width="{W - 12}" height="6" fill="{band}"/>',
        f'<rect x="2" y="{round(H * 0.86)}" width="{W - 12}" height="14" fill="{band}"/>',
        f'<rect x="{(W - 4 - label_w) / 2 - 2:.1f}" y="{ly}" width="{label_w}" height="{label_h}" rx="14" fill="#fbf3e2"/>',
        digit(n, dx - 2, dy, scale, "#3a2a1e", 9),
        '</svg>',
    ]
    return "\n".join(parts) + "\n"


def bookend():
    W, H = 70, 240
    return "\n".join([
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">',
        '<path d="M6 240 L6 40 C6 18 22 4 44 4 L64 4 L64 240 Z" fill="#2f5d4a"/>',
        '<path d="M14 240 L14 44 C14 26 26 14 44 14 L56 14 L56 240 Z" fill="#3f7a60"/>',
        '<circle cx="35" cy="60" r="10" fill="#e8c46a"/>',
        '<rect x="0" y="226" width="70" height="14" rx="4" fill="#24493a"/>',
        '</svg>']) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    for n, (w, h, cover, band) in BOOKS.items():
        with open(f"{OUT}/book_{n}.svg", "w") as f:
            f.write(book(n, w, h, cover, band))
    with open(f"{OUT}/bookend.svg", "w") as f:
        f.write(bookend())


if __name__ == "__main__":
    main()
