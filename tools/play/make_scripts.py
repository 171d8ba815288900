"""Input scripts that win levels 1 and 5 through the real pointer path, for a screen of W x H pixels
(the level camera shows 19.2 world units of height on every landscape screen). Each level also gets
two shorter scripts that stop mid-play: level 1 with the hand shown and one toy carried, level 5 with
a book held. Run from the repository root; writes tools/play/level{1,5}_{win,mid}_WxH.txt.

Level 5's drags are planned on the shelf's own arithmetic: books stand edge to edge centred on x = 0,
and a held book pushed left trades with every neighbour whose middle the pointer passes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "art"))
from level5_books import BOOKS  # noqa: E402

HALF_HEIGHT = 9.6
START = 3.6  # seconds: the HUD's start pause is over at about 3.2 s
STEP = 1 / 60


class Script:
    def __init__(self, w, h):
        self.w, self.h, self.t, self.lines = w, h, START, []
        self.ppu = h / (2 * HALF_HEIGHT)

    def px(self, x, y):
        return round(self.w / 2 + x * self.ppu), round(self.h / 2 - y * self.ppu)

    def event(self, kind, x, y):
        sx, sy = self.px(x, y)
        self.lines.append(f"{self.t:.3f} {kind} {sx} {sy}")

    def drag(self, a, b, seconds=0.6, release=True, settle=0.7):
        steps = max(2, round(seconds / STEP / 2))
        self.event("down", *a)
        self.t += 2 * STEP
        for i in range(1, steps + 1):
            f = i / steps
            self.event("move", a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)
            self.t += 2 * STEP
        if release:
            self.event("up", *b)
            self.t += settle

    def write(self, path, comment):
        with open(path, "w") as f:
            f.write(f"# {comment}\n# {self.w}x{self.h}; the run should last at least {self.t + 2:.1f} s\n")
            f.write("\n".join(self.lines) + "\n")


SLOT_END_WIDTH = 0.7


def centres(order):
    widths = [SLOT_END_WIDTH] + [BOOKS[n][0] for n in order] + [SLOT_END_WIDTH]
    left = -sum(widths) / 2
    out = []
    for w in widths:
        out.append(left + w / 2)
        left += w
    return out  # slot 0 .. 10


def level5(w, h, mid):
    s = Script(w, h)
    order = [7, 4, 9, 2, 6, 1, 8, 5, 3]
    press_y = -2.3
    for n in range(1, 10):
        i = order.index(n) + 1  # slot of book n
        k = n                  # where it belongs
        if i == k:
            continue
        c = centres(order)
        target = c[k] - 0.2    # past the middle of the book now in slot k, short of the one before it
        if mid:
            s.drag((c[i], press_y), (target, press_y), release=False)
            return s
        s.drag((c[i], press_y), (target, press_y))
        order.remove(n)
        order.insert(k - 1, n)
    assert order == sorted(order)
    return s


def level1(w, h, mid):
    s = Script(w, h)
    toys = {"0": (9, -5.8), "1": (-8.2, -6.3), "2": (-11.2, 1.3)}
    chest = (0.3, -1.0)
    for name in ("0", "1", "2"):
        if mid:
            # the hand is guiding the ball (shown at 1.5 s) while the player carries the car
            s.drag(toys["1"], (-4.5, -3.5), seconds=0.5, release=False)
            return s
        s.drag(toys[name], chest, seconds=0.7, settle=1.2)
    return s


# The command-line runs of tests/cli start from a fresh data directory: the consent is agreed first and
# the level opens after the boot scene, so the level's own script comes this much later.
BOOT_OFFSET = 13.5


def boot_first(level, script):
    lines = [f"# Wins level {level} on a 1280 x 720 screen from a fresh data directory: agree to the consent, then",
             f"# (the level opens after the boot, the curtain and the HUD start delay) the level's own script,",
             f"# {BOOT_OFFSET} s later than tools/play/level{level}_win_1280x720.txt.",
             "0.50 down 780 488", "0.60 up 780 488"]
    for line in script.lines:
        t, rest = line.split(" ", 1)
        lines.append(f"{float(t) + BOOT_OFFSET:.3f} {rest}")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(__file__)
    cli = os.path.join(here, "..", "..", "tests", "cli", "levels")
    for level, fn in (("1", level1), ("5", level5)):
        with open(os.path.join(cli, f"win_{level}.txt"), "w") as f:
            f.write(boot_first(level, fn(1280, 720, False)))
    for (w, h) in ((1280, 720), (2340, 1080)):
        for level, fn in (("1", level1), ("5", level5)):
            fn(w, h, False).write(f"{here}/level{level}_win_{w}x{h}.txt", f"Level {level} played to its win.")
            fn(w, h, True).write(f"{here}/level{level}_mid_{w}x{h}.txt", f"Level {level} mid-play: the pointer still down.")


if __name__ == "__main__":
    main()
