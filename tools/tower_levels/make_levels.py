#!/usr/bin/env python3
"""Writes assets/tower_smash/levels.txt: the tower-smash level set, from gentle to timing-heavy.

Run from the repository root: python3 tools/tower_levels/make_levels.py
The output is committed; the game and its validator test read the text file only.
"""
import random

SHAPES = [("ring8", 8), ("ring12", 12), ("ring16", 16)]
# name, ring start (top), ring end (bottom), camera start, camera end: bright rings on deep skies,
# so the near-black obstacles stand apart by brightness whatever the hue.
PRESETS = [
    ("Coral", "ff6f61", "ffb74d", "1f2160", "6a3d9a"),
    ("Mint", "1de9b6", "a7ffeb", "0b2f45", "1f6f7a"),
    ("Sky", "40c4ff", "b3e5fc", "14195e", "3949ab"),
    ("Lemon", "ffd600", "fff176", "3d1038", "86306a"),
    ("Peach", "ff8a65", "ffcc80", "102a3f", "2c6e8f"),
    ("Lilac", "e040fb", "f3b6ff", "15183a", "4527a0"),
    ("Lime", "76ff03", "e6ee9c", "0f2f24", "2e6b1f"),
    ("Rose", "ff4081", "f8bbd0", "26132f", "6a1b4d"),
    ("Aqua", "18ffff", "b2ebf2", "08233a", "00695c"),
    ("Sand", "ffc400", "ffe082", "1a1446", "43308f"),
]


def ring(n, obstacles):
    return "".join("1" if k % n in obstacles else "0" for k in range(n))


def block(start, length, n):
    return {(start + i) % n for i in range(length)}


def level(rnd, index):
    """Rings from the lowest up, as the file lists them."""
    if index == 0:
        return 1, ["0" * 12 + " x14"]
    shape = [1, 1, 1, 0, 1, 2][index % 6] if index < 30 else [2, 1, 2, 0][index % 4]
    n = SHAPES[shape][1]
    count = min(72, 16 + index * 2 if index < 10 else 26 + int(index * 1.2))
    if index >= 24:
        count = max(count, 60 + (index - 24) // 2)
    rings = []
    if index < 5:
        # Light: a small dark block on every other ring, somewhere new each time.
        for i in range(count):
            rings.append(ring(n, block(rnd.randrange(n), 2, n) if i % 2 else set()))
        return shape, rings
    pattern_kinds = ["aligned", "spiral", "halves", "scatter", "aligned", "spiral"]
    i = 0
    while i < count:
        kind = pattern_kinds[rnd.randrange(len(pattern_kinds))]
        run = min(count - i, rnd.randrange(4, 9))
        hard = min(0.75, 0.25 + index * 0.013)
        if kind == "aligned":
            # Gaps that line up: the same opening several rings in a row.
            gap = max(2, int(n * (1 - hard)))
            start = rnd.randrange(n)
            for _ in range(run):
                rings.append(ring(n, block(start + gap, n - gap, n)))
        elif kind == "spiral":
            length = max(1, int(n * hard * 0.8))
            start = rnd.randrange(n)
            step = rnd.choice([1, -1])
            for r in range(run):
                rings.append(ring(n, block(start + step * r, length, n)))
        elif kind == "halves":
            half = n // 2
            for r in range(run):
                rings.append(ring(n, block(0 if r % 2 else half, max(1, int(half * (0.5 + hard * 0.5))), n)))
        else:
            for _ in range(run):
                obstacles = {k for k in range(n) if rnd.random() < hard * 0.7}
                if len(obstacles) >= n:
                    obstacles.discard(0)
                rings.append(ring(n, obstacles))
        # A breather of safe rings between patterns.
        for _ in range(min(count - i - run, rnd.randrange(1, 3))):
            rings.append("0" * n)
            run += 1
        i += run
    return shape, rings[:count]


def main():
    rnd = random.Random(20261224)
    out = [
        "# The tower-smash levels (see games/tower_smash/level_file.h for the form).",
        "# Written by tools/tower_levels/make_levels.py; rings are listed from the lowest up.",
        "",
    ]
    for name, n in SHAPES:
        out.append(f"shape {name} {n}")
    out.append("")
    for p in PRESETS:
        out.append("preset " + " ".join(p))
    for index in range(42):
        shape, rings = level(rnd, index)
        out.append("")
        out.append(f"# level {index + 1}: {len(rings) if index else 14} rings of {SHAPES[shape][0]}")
        out.append(f"level {shape}")
        out.extend(rings)
    with open("assets/tower_smash/levels.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
