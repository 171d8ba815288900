"""The world-to-pixel mapping the level rooms are drawn in: 44 x 20 world units at 100 px per unit,
centred on the origin, y up in the world and down in the picture."""


def X(x):
    return (x + 22) * 100


def Y(y):
    return (10 - y) * 100


def rect(x0, y0, x1, y1, fill, rx=0, extra=""):
    """A rectangle between world corners (x0, y0) lower left and (x1, y1) upper right."""
    return (f'<rect x="{X(x0):.0f}" y="{Y(y1):.0f}" width="{(x1 - x0) * 100:.0f}" height="{(y1 - y0) * 100:.0f}" '
            f'rx="{rx}" fill="{fill}" {extra}/>')
