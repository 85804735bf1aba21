#!/usr/bin/env python3
"""Curates assets/chords.sql (as made by convert.mjs) in place, by music theory of our own:

1. Fingerings that contradict their frets (a finger on two frets, a barre across a muted, open or
   lower-fretted string) are worked out again from the frets; where five fretted notes would need
   a fifth finger, the highest string that the chord can spare is muted instead.
2. Within each chord name, root-position shapes (the lowest sounding string is the root) take the
   lowest ids, inversions the ones after; the ids stay, so every id still names the same chord.
3. Moveable closed voicings (no open string, the root in the bass on string 6, 5 or 4, every note
   within four frets, at most four fingers, at most one muted string inside the voicing) are
   searched for every chord name and added after the table's own ids, a few per name, until the
   table holds at least TARGET shapes.

Run by hand when the table should change:  python3 tools/chords/curate.py [assets/chords.sql]
The output is committed; the build only turns the SQL text into chords.db.
"""

import re
import sys
from collections import defaultdict

TARGET = 2520
MAX_PER_NAME = 6
FIRST_NEW_ID = 1801  # after the converter's twelve blocks of 150 ids

ROOTS = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
OPEN_MIDI = [40, 45, 50, 55, 59, 64]  # strings 6..1
OPEN_TONE = [3, 8, 13, 18, 22, 27]
MAX_TONE = 42  # highest tone the clip renderer covers

# mod -> (allowed, required) semitones above the root, as the converter's table.
QUALITIES = {
    "major": ({0, 4, 7}, {0, 4}), "minor": ({0, 3, 7}, {0, 3}),
    "7": ({0, 4, 7, 10}, {0, 4, 10}), "maj7": ({0, 4, 7, 11}, {0, 4, 11}),
    "m7": ({0, 3, 7, 10}, {0, 3, 10}), "sus2": ({0, 2, 7}, {0, 2}), "sus4": ({0, 5, 7}, {0, 5}),
    "7sus4": ({0, 5, 7, 10}, {0, 5, 10}), "6": ({0, 4, 7, 9}, {0, 4, 9}),
    "m6": ({0, 3, 7, 9}, {0, 3, 9}), "add9": ({0, 2, 4, 7}, {0, 2, 4}),
    "madd9": ({0, 2, 3, 7}, {0, 2, 3}), "9": ({0, 2, 4, 7, 10}, {0, 2, 4, 10}),
    "maj9": ({0, 2, 4, 7, 11}, {0, 2, 4, 11}), "m9": ({0, 2, 3, 7, 10}, {0, 2, 3, 10}),
    "dim": ({0, 3, 6}, {0, 3, 6}), "dim7": ({0, 3, 6, 9}, {0, 3, 6, 9}),
    "m7b5": ({0, 3, 6, 10}, {0, 3, 6, 10}), "aug": ({0, 4, 8}, {0, 4, 8}),
    "aug7": ({0, 4, 8, 10}, {0, 4, 8, 10}), "7b5": ({0, 4, 6, 10}, {0, 4, 6, 10}),
    "7b9": ({0, 1, 4, 7, 10}, {0, 1, 4, 10}), "7#9": ({0, 3, 4, 7, 10}, {0, 3, 4, 10}),
    "69": ({0, 2, 4, 7, 9}, {0, 2, 4, 9}), "m69": ({0, 2, 3, 7, 9}, {0, 2, 3, 9}),
    "mmaj7": ({0, 3, 7, 11}, {0, 3, 11}), "mmaj9": ({0, 2, 3, 7, 11}, {0, 2, 3, 11}),
    "11": ({0, 2, 4, 5, 7, 10}, {0, 5, 10}), "m11": ({0, 2, 3, 5, 7, 10}, {0, 3, 5, 10}),
    "maj11": ({0, 2, 4, 5, 7, 11}, {0, 5, 11}), "13": ({0, 2, 4, 5, 7, 9, 10}, {0, 9, 10}),
    "maj13": ({0, 2, 4, 5, 7, 9, 11}, {0, 9, 11}),
    "9#11": ({0, 2, 4, 6, 7, 10}, {0, 2, 6, 10}), "9b5": ({0, 2, 4, 6, 10}, {0, 2, 4, 6, 10}),
    "aug9": ({0, 2, 4, 8, 10}, {0, 2, 4, 8, 10}), "maj7#5": ({0, 4, 8, 11}, {0, 4, 8, 11}),
}
# Added voicings keep the third of every chord that has one (the table's required tones already
# hold the seventh); only suspended chords and the 11ths, which leave it out by name, go without.
NEEDS_THIRD = set(QUALITIES) - {"sus2", "sus4", "7sus4", "11", "maj11"}

ROW = re.compile(r"VALUES \((\d+), '([^']*)', '([^']*)', '([^']*)', '([^']*)', '([^']*)', "
                 r"'([^']*)'\);")


def intervals(frets, root):
    return {(OPEN_MIDI[s] + f - root) % 12 for s, f in enumerate(frets) if f >= 0}


def bass(frets):
    for s, f in enumerate(frets):
        if f >= 0:
            return (OPEN_MIDI[s] + f) % 12
    return None


def consistent(frets, fingers):
    """Fingers agree with frets: pressed strings have a finger, a finger holds one fret, and a
    finger on several strings (a barre) crosses only strings pressed at its fret or higher."""
    for f, g in zip(frets, fingers):
        if (f <= 0) != (g == 0) or g < 0 or g > 4:
            return False
    for g in range(1, 5):
        ss = [s for s in range(6) if fingers[s] == g]
        if not ss:
            continue
        if len({frets[s] for s in ss}) > 1:
            return False
        if any(frets[s] < frets[ss[0]] for s in range(ss[0], ss[-1] + 1)):
            return False
    return True


def finger(frets):
    """A fingering for frets, or None: one finger per note in order of fret (lower strings
    first), or, when that needs more than four, a first-finger barre at the lowest fret."""
    pressed = sorted((f, s) for s, f in enumerate(frets) if f > 0)
    if not pressed:
        return [0] * 6
    if len(pressed) <= 4:
        out = [0] * 6
        for g, (f, s) in enumerate(pressed, start=1):
            out[s] = g
        return out
    low = pressed[0][0]
    at_low = [s for f, s in pressed if f == low]
    # The widest run of strings from a lowest-fret string that the barre can lie across.
    for a in at_low:
        for b in sorted(at_low, reverse=True):
            if b < a or any(frets[s] < low for s in range(a, b + 1)):
                continue
            out = [0] * 6
            for s in range(a, b + 1):
                if frets[s] == low:
                    out[s] = 1
            rest = [(f, s) for f, s in pressed if out[s] == 0]
            if len(rest) <= 3:
                for g, (f, s) in enumerate(rest, start=2):
                    out[s] = g
                return out
    return None


def span_ok(frets):
    pressed = [f for f in frets if f > 0]
    return not pressed or max(pressed) - min(pressed) <= 3


def valid(root, mod, frets):
    allowed, required = QUALITIES[mod]
    iv = intervals(frets, root)
    tones = [OPEN_TONE[s] + f for s, f in enumerate(frets) if f >= 0]
    return iv <= allowed and required <= iv and max(tones) <= MAX_TONE and span_ok(frets)


def repair(row, others):
    """A consistent fingering for the row; mutes a string the chord can spare if it must, and
    where every note is needed, takes the best moveable voicing of the chord not yet shown."""
    frets, root = row["frets"], ROOTS.index(row["root"])
    fingers = finger(frets)
    if fingers is not None:
        return frets, fingers
    for s in list(range(5, -1, -1)):  # highest string first, the bass last
        if frets[s] <= 0 or s == next(i for i in range(6) if frets[i] >= 0):
            continue
        trial = frets[:s] + [-1] + frets[s + 1:]
        if valid(root, row["mod"], trial):
            fingers = finger(trial)
            if fingers is not None:
                return trial, fingers
    for f, g, _, _ in candidates(root, row["mod"]):
        if tuple(f) not in others:
            return f, g
    raise SystemExit("no playable repair for id %d %s %s" % (row["id"], row["full"], frets))


def candidates(root, mod, open_strings=False):
    """Root-position voicings of a chord, best first: moveable ones (no open string), or, with
    open_strings, also the open-position ones near the nut."""
    allowed, required = QUALITIES[mod]
    out = []
    for rs in (0, 1, 2):  # root on string 6, 5 or 4
        for b in range(0 if open_strings else 1, 15):
            if (OPEN_MIDI[rs] + b) % 12 != root:
                continue
            options = [-1] + list(range(max(1, b - 3), b + 4))
            if open_strings and b <= 4:
                options = [-1, 0] + [f for f in options if f > 0]

            def walk(s, frets):
                if s == 6:
                    yield list(frets)
                    return
                for f in options:
                    frets.append(f)
                    yield from walk(s + 1, frets)
                    frets.pop()

            for upper in walk(rs + 1, []):
                frets = [-1] * rs + [b] + upper
                sounding = [s for s in range(6) if frets[s] >= 0]
                if len(sounding) < 4:
                    continue
                inner_mutes = sum(1 for s in range(sounding[0], sounding[-1] + 1) if frets[s] < 0)
                if inner_mutes > 1 or frets[sounding[-1]] < 0:
                    continue
                if not valid(root, mod, frets):
                    continue
                iv = intervals(frets, root)
                if mod in NEEDS_THIRD and not (iv & {3, 4}):
                    continue
                # the root sounds lowest: no upper note below the bass note's pitch
                low = OPEN_MIDI[rs] + b
                if any(OPEN_MIDI[s] + frets[s] < low for s in sounding[1:]):
                    continue
                fingers = finger(frets)
                if fingers is None:
                    continue
                fullness = len(sounding) - inner_mutes
                out.append((-fullness, inner_mutes, b, rs, frets, fingers))
    out.sort(key=lambda c: (c[0], c[1], c[2], c[3]))
    return [(c[4], c[5], c[2], c[3]) for c in out]


def sql(row):
    return ("INSERT INTO Chord (id, root, mod, full, alt, frets, fingers) VALUES "
            "(%d, '%s', '%s', '%s', '%s', '%s', '%s');" % (
                row["id"], row["root"], row["mod"], row["full"], row["alt"],
                ",".join(map(str, row["frets"])), ",".join(map(str, row["fingers"]))))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "assets/chords.sql"
    lines = open(path, encoding="utf-8").read().split("\n")
    header = [l for l in lines if l.startswith("--") or l.startswith("CREATE")]
    rows = []
    for l in lines:
        m = ROW.search(l)
        if m:
            i, root, mod, full, alt, frets, fingers = m.groups()
            rows.append(dict(id=int(i), root=root, mod=mod, full=full, alt=alt,
                             frets=[int(x) for x in frets.split(",")],
                             fingers=[int(x) for x in fingers.split(",")]))
    repaired = 0
    for r in rows:
        if not consistent(r["frets"], r["fingers"]):
            others = {tuple(o["frets"]) for o in rows if o["full"] == r["full"]}
            r["frets"], r["fingers"] = repair(r, others)
            repaired += 1

    groups = defaultdict(list)
    for r in rows:
        groups[(r["root"], r["full"])].append(r)
    moved = 0
    overflow = []  # shapes pushed past a name's ids by a new first shape
    for (root, _), members in groups.items():
        shapes = [(m["frets"], m["fingers"]) for m in members]
        r = ROOTS.index(root)
        if bass(shapes[0][0]) != r:
            # An extra note under the root (B with F# below it): players leave that string out.
            frets = list(shapes[0][0])
            low = next((s for s in range(6) if frets[s] >= 0 and (OPEN_MIDI[s] + frets[s]) % 12 == r),
                       None)
            if low is not None:
                trial = [-1] * low + frets[low:]
                g = finger(trial)
                if (sum(1 for f in trial if f >= 0) >= 3 and valid(r, members[0]["mod"], trial)
                        and g is not None and all(tuple(trial) != tuple(f) for f, _ in shapes)):
                    shapes[0] = (trial, g)
        is_root = [bass(f) == r for f, _ in shapes]
        order = [s for s, k in zip(shapes, is_root) if k] + \
                [s for s, k in zip(shapes, is_root) if not k]
        if not is_root[0]:
            # The name opened on an inversion (B with F# in the bass): it opens on the voicing a
            # player reaches for first, the lowest root-position one, whether in the table or not.
            found = candidates(ROOTS.index(root), members[0]["mod"], open_strings=True)
            found.sort(key=lambda c: (c[2], first_shape_rank(c[0], c[2])))
            have = [tuple(f) for f, _ in order]
            if found:
                first = (found[0][0], found[0][1])
                if tuple(first[0]) in have:
                    order.remove(order[have.index(tuple(first[0]))])
                else:
                    overflow.append((members[0], order[-1]))
                    order = order[:-1]
                order.insert(0, first)
        for m, (f, g) in zip(members, order):
            if m["frets"] != f:
                moved += 1
            m["frets"], m["fingers"] = f, g

    added = [dict(id=0, root=m["root"], mod=m["mod"], full=m["full"], alt=m["alt"], frets=f,
                  fingers=g) for m, (f, g) in overflow]
    next_id = FIRST_NEW_ID
    per_name = 1
    pools = {}
    while len(rows) + len(added) < TARGET and per_name <= 4:
        for ri, root in enumerate(ROOTS):
            for (groot, full), members in groups.items():
                if groot != root or len(rows) + len(added) >= TARGET:
                    continue
                key = (root, full)
                if key not in pools:
                    have = {tuple(m["frets"]) for m in members} | {
                        tuple(a["frets"]) for a in added if (a["root"], a["full"]) == key}
                    pools[key] = [c for c in candidates(ri, members[0]["mod"])
                                  if tuple(c[0]) not in have]
                pool = pools[key]
                taken = [a for a in added if (a["root"], a["full"]) == key]
                # six diagrams fill the library's grid (three rows of two)
                if len(taken) >= per_name or not pool or len(members) + len(taken) >= MAX_PER_NAME:
                    continue
                # prefer a position the chord does not show yet
                shown = {(bass_string(m["frets"]), lowest(m["frets"])) for m in members + taken}
                pick = next((c for c in pool if (c[3], c[2]) not in shown), pool[0])
                pool.remove(pick)
                m0 = members[0]
                added.append(dict(id=0, root=root, mod=m0["mod"], full=full, alt=m0["alt"],
                                  frets=pick[0], fingers=pick[1]))
        per_name += 1
    # in root order, then the table's order of names, so the filter's lists keep their order
    name_order = {k: i for i, k in enumerate(groups)}
    # (root-position shapes before inversions within a name)
    added.sort(key=lambda a: (ROOTS.index(a["root"]), name_order[(a["root"], a["full"])],
                              bass(a["frets"]) != ROOTS.index(a["root"])))
    for a in added:
        a["id"] = next_id
        next_id += 1

    out = header[:2] + [
        "-- Curated by tools/chords/curate.py: fingerings agree with frets, root-position shapes",
        "-- come first within each name, and moveable closed voicings found by music theory of",
        "-- our own are added after id 1800.",
    ] + [h for h in header[2:] if not h.startswith("-- Curated") and not h.startswith("-- come")
         and not h.startswith("-- our own")]
    out += ["BEGIN;"] + [sql(r) for r in rows + added] + ["COMMIT;", ""]
    open(path, "w", encoding="utf-8").write("\n".join(out))
    print("repaired %d fingerings, reordered %d shapes, added %d voicings: %d shapes" % (
        repaired, moved, len(added), len(rows) + len(added)))


def first_shape_rank(frets, position):
    """Among voicings at one position: more strings, a narrower hand, no open strings over a
    fretted bass (a barre shape rather than a mixed one), no muted string inside."""
    sounding = [s for s in range(6) if frets[s] >= 0]
    inner = sum(1 for s in range(sounding[0], sounding[-1] + 1) if frets[s] < 0)
    opens = sum(1 for f in frets if f == 0) if position > 0 else 0
    pressed = [f for f in frets if f > 0]
    span = max(pressed) - min(pressed) if pressed else 0
    return (-len(sounding), span, opens, inner)


def bass_string(frets):
    return next(s for s in range(6) if frets[s] >= 0)


def lowest(frets):
    return frets[bass_string(frets)]


if __name__ == "__main__":
    main()
