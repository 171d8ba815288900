"""Level 5's room: a reading corner with a tall bookcase whose middle shelf (top at y = -3.5) is the
play shelf. 44 x 20 world units at 100 px per unit, centred on the origin. Run from the repo root."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from digits import digit  # noqa: E402
from room_canvas import X, Y, rect  # noqa: E402

OUT = "assets/sprites/levels/5"


def main():
    p = ['<svg xmlns="http://www.w3.org/2000/svg" width="4400" height="2000" viewBox="0 0 4400 2000">']
    # wall with a soft green wainscot (the level's accent)
    p.append(rect(-22, -8, 22, 10, "#f3e6d3"))
    for i in range(-22, 22, 3):
        p.append(rect(i, -8, i + 0.6, 10, "#ece0c9"))
    p.append(rect(-22, -8, 22, -4.6, "#cfe0cf"))
    p.append(rect(-22, -4.8, 22, -4.5, "#b7cdb8"))
    # floor
    p.append(rect(-22, -10, 22, -8, "#b98b5f"))
    p.append(rect(-22, -8.2, 22, -7.9, "#c9a27a"))
    p.append(rect(-22, -9.2, 22, -9.1, "#a97b51"))
    # a framed picture on the left: hills and a sun
    p.append(rect(-17.5, 0.5, -11.5, 5.5, "#8d6e4c", 18))
    p.append(rect(-17.1, 0.9, -11.9, 5.1, "#cfe8f1", 10))
    p.append('<path d="M{} {} Q{} {} {} {} Q{} {} {} {} Z" fill="#7fb38e"/>'.format(
        X(-17.1), Y(0.9), X(-15.5), Y(3.6), X(-14), Y(2.2), X(-13), Y(1.6), X(-11.9), Y(2.9)))
    p.append(f'<circle cx="{X(-13.4)}" cy="{Y(4.1)}" r="45" fill="#f2c14e"/>')
    # a floor lamp on the right
    p.append(rect(13.9, -8, 14.3, 3, "#6d5238", 10))
    p.append(rect(12.8, -8.2, 15.4, -7.8, "#6d5238", 16))
    p.append('<path d="M{} {} L{} {} L{} {} L{} {} Z" fill="#f2d27e"/>'.format(
        X(12.4), Y(3), X(15.8), Y(3), X(15.0), Y(5.8), X(13.2), Y(5.8)))
    p.append(rect(12.4, 2.8, 15.8, 3.1, "#e0b85c"))
    # an armchair corner on the left floor
    p.append(rect(-20.5, -8, -12.5, -3.8, "#4f7f6a", 60))
    p.append(rect(-19.8, -6.4, -13.2, -4.9, "#5e9479", 40))
    p.append(rect(-21.2, -8, -19.4, -3.2, "#446f5c", 40))
    p.append(rect(-13.6, -8, -11.8, -3.2, "#446f5c", 40))
    # the bookcase: a soft shadow, the frame, the green back panel
    p.append(rect(-7.1, -8.2, 7.5, 8.7, "#000000", 30, 'opacity="0.10"'))
    p.append(rect(-7.4, -8.0, 7.4, 8.9, "#8d6e4c", 30))
    p.append(rect(-6.7, 2.4, 6.7, 8.1, "#3f6f5a", 10))
    p.append(rect(-6.7, -3.5, 6.7, 2.0, "#3f6f5a", 10))
    # upper board and play shelf board (top face at y = -3.5)
    p.append(rect(-7.0, 2.0, 7.0, 2.5, "#a4825b", 8))
    p.append(rect(-7.0, -4.3, 7.0, -3.4, "#a4825b", 8))
    p.append(rect(-7.0, -3.65, 7.0, -3.4, "#c09a6c", 8))
    # the shelf's order label: 1 -> 9 painted on the board's front
    p.append(digit(1, X(-6.55), Y(-3.72), 0.9, "#fbf3e2", 8))
    p.append(digit(9, X(6.0), Y(-3.72), 0.9, "#fbf3e2", 8))
    p.append('<path d="M{} {} L{} {}" stroke="#fbf3e2" stroke-width="9" stroke-linecap="round" opacity="0.85"/>'.format(
        X(-5.7), Y(-3.98), X(5.6), Y(-3.98)))
    p.append('<path d="M{} {} L{} {} L{} {}" fill="none" stroke="#fbf3e2" stroke-width="9" stroke-linecap="round" '
             'stroke-linejoin="round" opacity="0.85"/>'.format(X(5.3), Y(-3.78), X(5.6), Y(-3.98), X(5.3), Y(-4.18)))
    # cabinet below the play shelf
    p.append(rect(-6.7, -7.6, -0.15, -4.5, "#b08b60", 14))
    p.append(rect(0.15, -7.6, 6.7, -4.5, "#b08b60", 14))
    p.append(rect(-6.2, -7.2, -0.65, -4.9, "#bd9a6e", 10))
    p.append(rect(0.65, -7.2, 6.2, -4.9, "#bd9a6e", 10))
    p.append(f'<circle cx="{X(-0.9)}" cy="{Y(-6.05)}" r="14" fill="#6d5238"/>')
    p.append(f'<circle cx="{X(0.9)}" cy="{Y(-6.05)}" r="14" fill="#6d5238"/>')
    # decorations on the upper shelf: a plant, lying books, a clock, a little globe
    p.append('<path d="M{} {} L{} {} L{} {} L{} {} Z" fill="#c8693f"/>'.format(
        X(-5.8), Y(3.6), X(-4.0), Y(3.6), X(-4.3), Y(2.5), X(-5.5), Y(2.5)))
    for (cx, cy, r, c) in [(-4.9, 4.6, 75, "#5f9e6e"), (-5.5, 4.1, 55, "#4f8a5e"), (-4.3, 4.2, 58, "#6fae7b"),
                           (-4.9, 5.3, 50, "#4f8a5e")]:
        p.append(f'<circle cx="{X(cx)}" cy="{Y(cy)}" r="{r}" fill="{c}"/>')
    p.append(rect(-3.0, 2.5, 0.2, 3.0, "#c0392b", 8))
    p.append(rect(-2.7, 3.0, -0.1, 3.45, "#f2c14e", 8))
    p.append(rect(-2.4, 3.45, -0.3, 3.9, "#2e6fb0", 8))
    p.append(f'<circle cx="{X(2.3)}" cy="{Y(3.7)}" r="110" fill="#6d5238"/>')
    p.append(f'<circle cx="{X(2.3)}" cy="{Y(3.7)}" r="88" fill="#fbf3e2"/>')
    p.append('<path d="M{} {} L{} {} L{} {}" fill="none" stroke="#3a2a1e" stroke-width="10" stroke-linecap="round"/>'.format(
        X(2.3), Y(4.3), X(2.3), Y(3.7), X(2.75), Y(3.45)))
    p.append(rect(1.8, 2.5, 2.8, 2.65, "#6d5238", 4))
    p.append(rect(4.7, 2.5, 5.1, 3.1, "#6d5238", 4))
    p.append(rect(4.2, 2.5, 5.6, 2.65, "#6d5238", 4))
    p.append(f'<circle cx="{X(4.9)}" cy="{Y(3.75)}" r="70" fill="#5aa0c8"/>')
    p.append('<path d="M{} {} q40 -30 70 10 q20 40 -20 60 z" fill="#7fb38e"/>'.format(X(4.6), Y(4.1)))
    p.append('</svg>')
    os.makedirs(OUT, exist_ok=True)
    with open(f"{OUT}/room.svg", "w") as f:
        f.write("\n".join(p) + "\n")


if __name__ == "__main__":
    main()
