"""Level 1's art: the bedroom corner (44 x 20 world units at 100 px per unit, centred on the origin),
the toy chest at the origin (its inside and its front apart, so toys sit in it), the three toys to put
away, the loose clutter and the guiding hand. Run from the repository root."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from room_canvas import X, Y, rect  # noqa: E402

OUT = "assets/sprites/levels/1"


def svg(w, h, body, scale=1.0):
    """Drawn in a w x h box, written `scale` times larger (objects are drawn small and shown large)."""
    W, H = round(w * scale), round(h * scale)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            f'<g transform="scale({scale})">\n' + "\n".join(body) + "\n</g>\n</svg>\n")


SCALE = 1.8  # toys, clutter and the chest


def room():
    p = []
    # wall: cream with pale blue stripes (the level's accent is blue)
    p.append(rect(-22, 1, 22, 10, "#f3e6d3"))
    for i in range(-22, 22, 2):
        p.append(rect(i, 1, i + 0.5, 10, "#e4e6e6"))
    p.append(rect(-22, 0.7, 22, 1.3, "#fbf3e2"))
    p.append(rect(-22, 0.6, 22, 0.75, "#d8c8ae"))
    # floor boards
    p.append(rect(-22, -10, 22, 0.6, "#c89a6a"))
    for y in (-1.6, -4.2, -7.0):
        p.append(rect(-22, y, 22, y + 0.12, "#b5875a"))
    # a round blue rug under the chest
    p.append(f'<ellipse cx="{X(0)}" cy="{Y(-3.9)}" rx="900" ry="260" fill="#5d8fd0"/>')
    p.append(f'<ellipse cx="{X(0)}" cy="{Y(-3.9)}" rx="760" ry="205" fill="#79a7df"/>')
    p.append(f'<ellipse cx="{X(0)}" cy="{Y(-3.9)}" rx="610" ry="150" fill="#5d8fd0"/>')
    # window with blue curtains, top right
    p.append(rect(4.5, 3.2, 11.5, 8.6, "#ffffff", 20))
    p.append(rect(4.9, 3.6, 11.1, 8.2, "#a9d8ec", 10))
    p.append(rect(7.92, 3.6, 8.08, 8.2, "#ffffff"))
    p.append(rect(4.9, 5.82, 11.1, 5.98, "#ffffff"))
    p.append(rect(3.6, 8.6, 12.4, 8.9, "#8d6e4c", 10))
    p.append(f'<path d="M{X(3.8)} {Y(8.6)} L{X(5.6)} {Y(8.6)} Q{X(5.0)} {Y(5.8)} {X(5.6)} {Y(2.6)} L{X(3.8)} {Y(2.6)} Z" fill="#4a78c2"/>')
    p.append(f'<path d="M{X(12.2)} {Y(8.6)} L{X(10.4)} {Y(8.6)} Q{X(11.0)} {Y(5.8)} {X(10.4)} {Y(2.6)} L{X(12.2)} {Y(2.6)} Z" fill="#4a78c2"/>')
    # a cloud in the window
    p.append(f'<circle cx="{X(9.6)}" cy="{Y(7.2)}" r="40" fill="#ffffff"/><circle cx="{X(10.1)}" cy="{Y(7.3)}" r="32" fill="#ffffff"/>')
    # bed on the left: headboard, mattress, blue blanket, pillow
    p.append(rect(-21.5, 0.2, -10.0, 5.2, "#8d6e4c", 40))
    p.append(rect(-21.0, 0.8, -10.5, 4.6, "#a4825b", 30))
    p.append(rect(-22, -3.2, -8.4, 1.6, "#fbf3e2", 40))
    p.append(rect(-22, -3.6, -8.2, 0.9, "#4a78c2", 40))
    p.append(rect(-22, -1.4, -8.2, -1.0, "#3b64a8"))
    p.append(rect(-20.4, 0.9, -16.4, 2.5, "#ffffff", 60))
    p.append(rect(-22, -5.0, -8.2, -3.4, "#6d5238", 20))
    p.append(rect(-21.6, -6.0, -21.0, -4.8, "#5a432d", 10))
    p.append(rect(-9.4, -6.0, -8.8, -4.8, "#5a432d", 10))
    # nightstand with a lamp
    p.append(rect(-7.6, -1.8, -4.6, 1.6, "#b08b60", 20))
    p.append(rect(-7.3, -0.4, -4.9, 1.2, "#bd9a6e", 12))
    p.append(f'<circle cx="{X(-6.1)}" cy="{Y(0.4)}" r="12" fill="#6d5238"/>')
    p.append(rect(-6.25, 1.6, -5.95, 3.2, "#6d5238"))
    p.append(f'<path d="M{X(-7.1)} {Y(3.2)} L{X(-5.1)} {Y(3.2)} L{X(-5.6)} {Y(4.6)} L{X(-6.6)} {Y(4.6)} Z" fill="#f2d27e"/>')
    # a picture frame with a star, above the bed
    p.append(rect(-16.6, 6.0, -13.4, 8.6, "#8d6e4c", 14))
    p.append(rect(-16.3, 6.3, -13.7, 8.3, "#fbf3e2", 8))
    p.append(f'<path d="M{X(-15)} {Y(7.9)} L{X(-14.7)} {Y(7.4)} L{X(-14.2)} {Y(7.35)} L{X(-14.6)} {Y(7.0)} L{X(-14.45)} {Y(6.5)} '
             f'L{X(-15)} {Y(6.8)} L{X(-15.55)} {Y(6.5)} L{X(-15.4)} {Y(7.0)} L{X(-15.8)} {Y(7.35)} L{X(-15.3)} {Y(7.4)} Z" fill="#f2c14e"/>')
    # a wall shelf on the right with two plants
    p.append(rect(13.5, 3.4, 19.5, 3.7, "#8d6e4c", 6))
    p.append(rect(14.2, 3.7, 15.2, 4.5, "#c8693f", 8))
    p.append(f'<circle cx="{X(14.7)}" cy="{Y(4.9)}" r="50" fill="#5f9e6e"/>')
    p.append(rect(17.6, 3.7, 18.6, 4.3, "#e0e6ee", 8))
    p.append(f'<circle cx="{X(18.1)}" cy="{Y(4.6)}" r="36" fill="#6fae7b"/>')
    # moving boxes stacked in the far right corner: the first day
    p.append(rect(14.5, -1.2, 20.5, 2.6, "#d9a45b", 12))
    p.append(rect(14.5, 1.7, 20.5, 2.0, "#c98f44"))
    p.append(rect(16.0, 2.6, 21.5, 5.6 - 2.6 + 2.6, "#e3b26c", 12))
    p.append(rect(16.0, 4.3, 21.5, 4.6, "#c98f44"))
    return svg(4400, 2000, p)


def chest_back():
    # the chest's inside and raised lid: 4.4 x 3.6 units; the box part is the lower 2.4 units
    return svg(440, 360, [
        '<path d="M30 150 L60 20 Q62 6 78 6 L362 6 Q378 6 380 20 L410 150 Z" fill="#3b64a8"/>',
        '<path d="M50 150 L76 34 L364 34 L390 150 Z" fill="#4a78c2"/>',
        '<rect x="20" y="130" width="400" height="60" rx="14" fill="#2f528c"/>',
        '<rect x="34" y="146" width="372" height="40" rx="10" fill="#233f6e"/>',
    ], SCALE)


def chest_front():
    # the front panel, drawn over the toys inside; it shows faintly what goes in: a ball, a car, a bunny
    return svg(440, 240, [
        '<rect x="14" y="6" width="412" height="226" rx="24" fill="#4a78c2"/>',
        '<rect x="14" y="6" width="412" height="40" rx="18" fill="#5d8fd0"/>',
        '<rect x="14" y="196" width="412" height="36" rx="18" fill="#3b64a8"/>',
        '<rect x="0" y="0" width="440" height="30" rx="14" fill="#6d9ad6"/>',
        '<g fill="#fbf3e2" opacity="0.55">',
        '<circle cx="110" cy="122" r="38"/>',
        '<path d="M170 140 L186 106 L226 100 L246 118 L278 122 L280 148 Z"/>',
        '<circle cx="196" cy="150" r="14"/><circle cx="258" cy="150" r="14"/>',
        '<ellipse cx="348" cy="136" rx="30" ry="32"/><ellipse cx="334" cy="86" rx="9" ry="26"/><ellipse cx="362" cy="86" rx="9" ry="26"/>',
        '</g>',
    ], SCALE)


def ball():
    return svg(130, 130, [
        '<circle cx="65" cy="68" r="58" fill="#2c5aa0"/>',
        '<circle cx="65" cy="65" r="58" fill="#3d74c6"/>',
        '<path d="M12 48 Q65 30 118 48 L122 70 Q65 52 8 70 Z" fill="#f2c14e"/>',
        '<path d="M14 96 Q65 80 116 96 L108 110 Q65 96 22 110 Z" fill="#f2c14e"/>',
        '<circle cx="42" cy="34" r="12" fill="#ffffff" opacity="0.6"/>',
    ], SCALE)


def car():
    return svg(190, 120, [
        '<path d="M10 86 L10 62 Q10 52 22 50 L48 46 L70 18 Q74 12 84 12 L128 12 Q138 12 144 20 L162 46 L176 50 Q184 54 184 64 L184 86 Z" fill="#3f8f5a"/>',
        '<path d="M78 24 L126 24 Q132 24 135 30 L148 46 L66 46 Z" fill="#cfe8f1"/>',
        '<rect x="104" y="24" width="8" height="22" fill="#3f8f5a"/>',
        '<rect x="10" y="70" width="174" height="16" fill="#2f6f46"/>',
        '<rect x="164" y="58" width="16" height="10" rx="4" fill="#f2d27e"/>',
        '<circle cx="52" cy="90" r="24" fill="#3a2a1e"/><circle cx="52" cy="90" r="10" fill="#d8c8ae"/>',
        '<circle cx="142" cy="90" r="24" fill="#3a2a1e"/><circle cx="142" cy="90" r="10" fill="#d8c8ae"/>',
    ], SCALE)


def bunny():
    return svg(140, 180, [
        '<ellipse cx="48" cy="44" rx="16" ry="40" fill="#e7d9cf"/><ellipse cx="48" cy="46" rx="7" ry="28" fill="#f2b8c6"/>',
        '<ellipse cx="92" cy="44" rx="16" ry="40" fill="#e7d9cf"/><ellipse cx="92" cy="46" rx="7" ry="28" fill="#f2b8c6"/>',
        '<ellipse cx="70" cy="138" rx="50" ry="40" fill="#e7d9cf"/>',
        '<ellipse cx="70" cy="146" rx="28" ry="24" fill="#f6ede6"/>',
        '<circle cx="70" cy="92" r="40" fill="#efe4db"/>',
        '<circle cx="56" cy="88" r="6" fill="#3a2a1e"/><circle cx="84" cy="88" r="6" fill="#3a2a1e"/>',
        '<ellipse cx="70" cy="102" rx="7" ry="5" fill="#d9788f"/>',
        '<ellipse cx="34" cy="168" rx="22" ry="12" fill="#d8c8ba"/><ellipse cx="106" cy="168" rx="22" ry="12" fill="#d8c8ba"/>',
        '<path d="M50 124 L70 132 L90 124 L90 136 L70 130 L50 136 Z" fill="#4a78c2"/>',
    ], SCALE)


def slippers():
    return svg(180, 90, [
        '<ellipse cx="50" cy="48" rx="42" ry="34" fill="#3b64a8"/><ellipse cx="50" cy="34" rx="34" ry="20" fill="#79a7df"/>',
        '<ellipse cx="132" cy="52" rx="42" ry="34" fill="#3b64a8"/><ellipse cx="132" cy="38" rx="34" ry="20" fill="#79a7df"/>',
        '<circle cx="50" cy="26" r="9" fill="#fbf3e2"/><circle cx="132" cy="30" r="9" fill="#fbf3e2"/>',
    ], SCALE)


def cushion():
    return svg(160, 140, [
        '<path d="M14 20 Q80 4 146 20 Q136 70 146 120 Q80 136 14 120 Q24 70 14 20 Z" fill="#d9a43b"/>',
        '<path d="M26 30 Q80 18 134 30 Q126 70 134 110 Q80 122 26 110 Q34 70 26 30 Z" fill="#f2c14e"/>',
        '<circle cx="80" cy="70" r="12" fill="#d9a43b"/>',
    ], SCALE)


def book_stack():
    return svg(170, 100, [
        '<rect x="8" y="56" width="154" height="38" rx="8" fill="#c0392b"/><rect x="20" y="62" width="142" height="26" fill="#fbf3e2"/>',
        '<rect x="22" y="16" width="132" height="40" rx="8" fill="#3f8f5a"/><rect x="34" y="22" width="120" height="28" fill="#fbf3e2"/>',
        '<rect x="8" y="56" width="14" height="38" rx="4" fill="#922b21"/><rect x="22" y="16" width="14" height="40" rx="4" fill="#2f6f46"/>',
    ], SCALE)


def hand():
    # a pointing hand; the fingertip is at (40, 8), the sprite's top left part
    return svg(170, 210, [
        '<g stroke="#3a2a1e" stroke-width="9" stroke-linejoin="round" stroke-linecap="round">',
        '<path d="M28 110 L28 26 Q28 6 44 6 Q60 6 60 26 L60 92 L62 78 Q64 64 80 64 Q94 64 96 80 L96 88 Q100 74 114 74 Q128 74 130 90 '
        'L130 98 Q134 86 146 86 Q160 86 160 102 L160 146 Q160 200 104 202 L72 202 Q40 200 26 168 L6 128 Q0 112 14 106 Q24 102 28 110 Z" fill="#fbe3c8"/>',
        '</g>',
        '<path d="M40 22 Q40 14 46 14" stroke="#ffffff" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.8"/>',
        '<rect x="52" y="170" width="90" height="26" rx="10" fill="#4a78c2"/>',
    ], 1.6)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, fn in [("room", room), ("chest_back", chest_back), ("chest_front", chest_front), ("ball", ball),
                     ("car", car), ("bunny", bunny), ("slippers", slippers), ("cushion", cushion),
                     ("book_stack", book_stack), ("hand", hand)]:
        with open(f"{OUT}/{name}.svg", "w") as f:
            f.write(fn())


if __name__ == "__main__":
    main()
