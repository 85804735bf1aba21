#!/usr/bin/env node
// Converts the guitar chords of the npm package @tombatossals/chords-db (MIT) into assets/chords.sql,
// the SQL text that the build turns into chords.db. Run by hand when the table should change; the
// output is committed so the app's build never needs npm or the network.
//
//   node tools/chords/convert.mjs [--package <tarball or unpacked folder>] [--out <file>]
//
// Without --package the pinned package version is fetched with `npm pack` into a temp folder.
// Every row is checked (pitch classes against its quality, fingers against frets) and rows that fail
// are dropped with a printed count, so the committed table is clean.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const PACKAGE = '@tombatossals/chords-db@0.5.1';
const BLOCK = 150; // ids per root: root r owns r*150+1 .. r*150+150
const MAX_FULL_NAMES = 38; // per root, what the library's mode filter can show

// Roots in table order; the package's keys and flat spellings map onto these sharps.
const ROOTS = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
const FLAT_OF = { 'C#': 'Db', 'D#': 'Eb', 'F#': 'Gb', 'G#': 'Ab', 'A#': 'Bb' };
const KEY_TO_ROOT = {
  C: 'C', 'C#': 'C#', Csharp: 'C#', Db: 'C#', D: 'D', 'D#': 'D#', Dsharp: 'D#', Eb: 'D#', E: 'E',
  F: 'F', 'F#': 'F#', Fsharp: 'F#', Gb: 'F#', G: 'G', 'G#': 'G#', Gsharp: 'G#', Ab: 'G#', A: 'A',
  'A#': 'A#', Asharp: 'A#', Bb: 'A#', B: 'B',
};

// Qualities kept, in id order within a block. mod = the package's suffix; full/alt = display
// suffixes; allowed = every pitch class (semitones above the root) the shape may sound; required =
// the tones that make the quality recognisable (the root and its characteristic intervals; the 5th
// and, in 11/13 chords, the 3rd may be left out as guitar voicings do).
// Left out: slash chords (package suffixes with "/") and the rarest qualities
// "7sg", "alt", "mmaj7b5", "mmaj11", "maj7b5", so no root exceeds 38 names or its id block.
const QUALITIES = [
  { mod: 'major', full: '', alt: 'maj', allowed: [0, 4, 7], required: [0, 4] },
  { mod: 'minor', full: 'm', alt: 'min', allowed: [0, 3, 7], required: [0, 3] },
  { mod: '7', full: '7', alt: 'dom7', allowed: [0, 4, 7, 10], required: [0, 4, 10] },
  { mod: 'maj7', full: 'maj7', alt: 'M7', allowed: [0, 4, 7, 11], required: [0, 4, 11] },
  { mod: 'm7', full: 'm7', alt: 'min7', allowed: [0, 3, 7, 10], required: [0, 3, 10] },
  { mod: 'sus2', full: 'sus2', alt: '2', allowed: [0, 2, 7], required: [0, 2] },
  { mod: 'sus4', full: 'sus4', alt: 'sus', allowed: [0, 5, 7], required: [0, 5] },
  { mod: '7sus4', full: '7sus4', alt: '7sus', allowed: [0, 5, 7, 10], required: [0, 5, 10] },
  { mod: '6', full: '6', alt: 'maj6', allowed: [0, 4, 7, 9], required: [0, 4, 9] },
  { mod: 'm6', full: 'm6', alt: 'min6', allowed: [0, 3, 7, 9], required: [0, 3, 9] },
  { mod: 'add9', full: 'add9', alt: 'add2', allowed: [0, 2, 4, 7], required: [0, 2, 4] },
  { mod: 'madd9', full: 'madd9', alt: 'm(add9)', allowed: [0, 2, 3, 7], required: [0, 2, 3] },
  { mod: '9', full: '9', alt: 'dom9', allowed: [0, 2, 4, 7, 10], required: [0, 2, 4, 10] },
  { mod: 'maj9', full: 'maj9', alt: 'M9', allowed: [0, 2, 4, 7, 11], required: [0, 2, 4, 11] },
  { mod: 'm9', full: 'm9', alt: 'min9', allowed: [0, 2, 3, 7, 10], required: [0, 2, 3, 10] },
  { mod: 'dim', full: 'dim', alt: 'mb5', allowed: [0, 3, 6], required: [0, 3, 6] },
  { mod: 'dim7', full: 'dim7', alt: 'o7', allowed: [0, 3, 6, 9], required: [0, 3, 6, 9] },
  { mod: 'm7b5', full: 'm7b5', alt: 'm7-5', allowed: [0, 3, 6, 10], required: [0, 3, 6, 10] },
  { mod: 'aug', full: 'aug', alt: '+', allowed: [0, 4, 8], required: [0, 4, 8] },
  { mod: 'aug7', full: '7#5', alt: 'aug7', allowed: [0, 4, 8, 10], required: [0, 4, 8, 10] },
  { mod: '7b5', full: '7b5', alt: '7-5', allowed: [0, 4, 6, 10], required: [0, 4, 6, 10] },
  { mod: '7b9', full: '7b9', alt: '7-9', allowed: [0, 1, 4, 7, 10], required: [0, 1, 4, 10] },
  { mod: '7#9', full: '7#9', alt: '7+9', allowed: [0, 3, 4, 7, 10], required: [0, 3, 4, 10] },
  { mod: '69', full: '6/9', alt: '69', allowed: [0, 2, 4, 7, 9], required: [0, 2, 4, 9] },
  { mod: 'm69', full: 'm6/9', alt: 'm69', allowed: [0, 2, 3, 7, 9], required: [0, 2, 3, 9] },
  { mod: 'mmaj7', full: 'm(maj7)', alt: 'mM7', allowed: [0, 3, 7, 11], required: [0, 3, 11] },
  { mod: 'mmaj9', full: 'm(maj9)', alt: 'mM9', allowed: [0, 2, 3, 7, 11], required: [0, 2, 3, 11] },
  { mod: '11', full: '11', alt: 'dom11', allowed: [0, 2, 4, 5, 7, 10], required: [0, 5, 10] },
  { mod: 'm11', full: 'm11', alt: 'min11', allowed: [0, 2, 3, 5, 7, 10], required: [0, 3, 5, 10] },
  { mod: 'maj11', full: 'maj11', alt: 'M11', allowed: [0, 2, 4, 5, 7, 11], required: [0, 5, 11] },
  { mod: '13', full: '13', alt: 'dom13', allowed: [0, 2, 4, 5, 7, 9, 10], required: [0, 9, 10] },
  { mod: 'maj13', full: 'maj13', alt: 'M13', allowed: [0, 2, 4, 5, 7, 9, 11], required: [0, 9, 11] },
  { mod: '9#11', full: '9#11', alt: '9+11', allowed: [0, 2, 4, 6, 7, 10], required: [0, 2, 6, 10] },
  { mod: '9b5', full: '9b5', alt: '9-5', allowed: [0, 2, 4, 6, 10], required: [0, 2, 4, 6, 10] },
  { mod: 'aug9', full: '9#5', alt: 'aug9', allowed: [0, 2, 4, 8, 10], required: [0, 2, 4, 8, 10] },
  { mod: 'maj7#5', full: 'maj7#5', alt: 'M7#5', allowed: [0, 4, 8, 11], required: [0, 4, 8, 11] },
];
const DROPPED_QUALITIES = ['7sg', 'alt', 'mmaj7b5', 'mmaj11', 'maj7b5'];

// The chord bar's default chords: fixed ids with the common first-position shapes.
const DEFAULTS = [
  { id: 1, root: 'C', mod: 'major', frets: [-1, 3, 2, 0, 1, 0], fingers: [0, 3, 2, 0, 1, 0] },
  { id: 305, root: 'D', mod: 'major', frets: [-1, -1, 0, 2, 3, 2], fingers: [0, 0, 0, 1, 3, 2] },
  { id: 605, root: 'E', mod: 'minor', frets: [0, 2, 2, 0, 0, 0], fingers: [0, 2, 3, 0, 0, 0] },
  { id: 751, root: 'F', mod: 'major', frets: [1, 3, 3, 2, 1, 1], fingers: [1, 3, 4, 2, 1, 1] },
  { id: 1051, root: 'G', mod: 'major', frets: [3, 2, 0, 0, 0, 3], fingers: [2, 1, 0, 0, 0, 3] },
  { id: 1355, root: 'A', mod: 'minor', frets: [-1, 0, 2, 2, 1, 0], fingers: [0, 0, 2, 3, 1, 0] },
];

// Open strings 6..1 (E2 A2 D3 G3 B3 E4) as MIDI notes.
const OPEN_MIDI = [40, 45, 50, 55, 59, 64];

function fail(msg) {
  console.error(`convert: ${msg}`);
  process.exit(1);
}

function parseArgs(argv) {
  const args = { pkg: null, out: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--package') args.pkg = argv[++i];
    else if (argv[i] === '--out') args.out = argv[++i];
    else fail(`unknown argument ${argv[i]}`);
  }
  return args;
}

// Returns the parsed lib/guitar.json of the package (fetched, a tarball, or an unpacked folder).
function loadGuitarJson(pkgArg, tmp) {
  let dir;
  if (pkgArg && existsSync(pkgArg) && statSync(pkgArg).isDirectory()) {
    dir = pkgArg;
  } else {
    let tarball = pkgArg;
    if (!tarball) {
      const name = execFileSync('npm', ['pack', PACKAGE, '--silent'], { cwd: tmp, encoding: 'utf8' })
        .trim()
        .split('\n')
        .pop();
      tarball = join(tmp, name);
    }
    execFileSync('tar', ['xzf', resolve(tarball), '-C', tmp]);
    dir = join(tmp, 'package');
  }
  const file = join(dir, 'lib', 'guitar.json');
  if (!existsSync(file)) fail(`no lib/guitar.json in ${dir}`);
  const license = join(dir, 'LICENSE');
  const copyright = existsSync(license)
    ? (readFileSync(license, 'utf8').match(/^Copyright.*$/m) || [''])[0]
    : '';
  return { db: JSON.parse(readFileSync(file, 'utf8')), copyright };
}

function absoluteFrets(pos) {
  const base = pos.baseFret || 1;
  return pos.frets.map((f) => (f >= 1 ? f + base - 1 : f));
}

// Returns null when the shape is sound, or the reason it is not.
function checkShape(rootIdx, quality, frets, fingers) {
  if (frets.length !== 6 || fingers.length !== 6) return 'not six strings';
  const pcs = new Set();
  for (let s = 0; s < 6; s++) {
    const f = frets[s];
    if (!Number.isInteger(f) || f < -1 || f > 24) return 'bad fret';
    if (f >= 0) pcs.add((((OPEN_MIDI[s] + f - rootIdx) % 12) + 12) % 12);
    const g = fingers[s];
    if (f <= 0 && g !== 0) return 'finger on an open or muted string';
    if (f >= 1 && !(g >= 1 && g <= 4)) return 'pressed string without finger 1..4';
  }
  // A finger holds one fret (several strings only as a barre), and a higher finger never sits on a
  // lower fret than a lower finger: shapes breaking this are mis-transcribed.
  for (let a = 0; a < 6; a++) {
    for (let b = 0; b < 6; b++) {
      if (fingers[a] === 0 || fingers[b] === 0) continue;
      if (fingers[a] === fingers[b] && frets[a] !== frets[b]) return 'one finger on two frets';
      if (fingers[a] < fingers[b] && frets[a] > frets[b]) return 'fingers out of fret order';
    }
  }
  for (const pc of pcs) if (!quality.allowed.includes(pc)) return 'foreign pitch class';
  for (const pc of quality.required) if (!pcs.has(pc)) return 'missing chord tone';
  return null;
}

function sqlText(s) {
  return `'${String(s).replace(/'/g, "''")}'`;
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const here = dirname(fileURLToPath(import.meta.url));
  const out = args.out || resolve(here, '..', '..', 'assets', 'chords.sql');
  const tmp = mkdtempSync(join(tmpdir(), 'chords-db-'));
  let db, copyright;
  try {
    ({ db, copyright } = loadGuitarJson(args.pkg, tmp));
  } finally {
    rmSync(tmp, { recursive: true, force: true });
  }
  const tuning = (db.tunings && db.tunings.standard) || [];
  if (tuning.join(' ') !== 'E2 A2 D3 G3 B3 E4') fail(`unexpected tuning ${tuning.join(' ')}`);

  const byMod = new Map(QUALITIES.map((q) => [q.mod, q]));
  const shapes = ROOTS.map(() => new Map(QUALITIES.map((q) => [q.mod, []])));
  const drops = new Map();
  const drop = (why) => drops.set(why, (drops.get(why) || 0) + 1);
  let skippedSlash = 0;
  let skippedRare = 0;
  let midiMismatch = 0; // shapes whose notes disagree with the package's own midi list

  for (const [key, list] of Object.entries(db.chords)) {
    const root = KEY_TO_ROOT[key];
    if (!root) fail(`unknown key ${key}`);
    const rootIdx = ROOTS.indexOf(root);
    for (const chord of list) {
      if (KEY_TO_ROOT[chord.key] !== root) fail(`chord key ${chord.key} under ${key}`);
      if (chord.suffix.includes('/')) {
        skippedSlash += chord.positions.length;
        continue;
      }
      const quality = byMod.get(chord.suffix);
      if (!quality) {
        if (!DROPPED_QUALITIES.includes(chord.suffix)) fail(`unlisted quality ${chord.suffix}`);
        skippedRare += chord.positions.length;
        continue;
      }
      const kept = shapes[rootIdx].get(quality.mod);
      for (const pos of chord.positions) {
        const frets = absoluteFrets(pos);
        const fingers = pos.fingers.slice();
        const midi = frets.flatMap((f, s) => (f >= 0 ? [OPEN_MIDI[s] + f] : []));
        if (pos.midi && pos.midi.join() !== midi.join()) midiMismatch++;
        const why = checkShape(rootIdx, quality, frets, fingers);
        if (why) {
          drop(why);
          console.log(`dropped ${root}${quality.full} [${frets}] fingers [${fingers}]: ${why}`);
          continue;
        }
        if (kept.some((k) => k.frets.join() === frets.join())) {
          drop('duplicate shape');
          continue;
        }
        kept.push({ frets, fingers });
      }
    }
  }

  // Each default shape goes first in its quality; a full F barre at fret 1 or any other missing
  // default shape is added here so the chord bar's defaults always exist.
  for (const d of DEFAULTS) {
    const rootIdx = ROOTS.indexOf(d.root);
    const kept = shapes[rootIdx].get(d.mod);
    if (checkShape(rootIdx, byMod.get(d.mod), d.frets, d.fingers)) fail(`default ${d.id} is unsound`);
    let i = kept.findIndex((k) => k.frets.join() === d.frets.join());
    if (i < 0) {
      console.log(`added default shape ${d.root} ${d.mod} [${d.frets}] missing from the package`);
      kept.unshift({ frets: d.frets, fingers: d.fingers });
    } else {
      const [row] = kept.splice(i, 1);
      row.fingers = d.fingers;
      kept.unshift(row);
    }
  }

  // Number each block: quality order, then the package's position order. When a default chord
  // would land before its fixed id, the ids just before its quality stay unused; landing after it
  // means the block must be reordered, which is a failure.
  const rows = [];
  for (let r = 0; r < ROOTS.length; r++) {
    const d = DEFAULTS.find((x) => x.root === ROOTS[r]);
    let next = r * BLOCK + 1;
    const names = new Set();
    for (const q of QUALITIES) {
      const kept = shapes[r].get(q.mod);
      if (kept.length === 0) continue;
      if (d && d.mod === q.mod) {
        if (next > d.id) fail(`default ${d.id} (${d.root} ${d.mod}) would land at ${next}`);
        next = d.id;
      }
      const alt = (FLAT_OF[ROOTS[r]] || ROOTS[r]) + q.alt;
      for (const k of kept) {
        rows.push({ id: next++, root: ROOTS[r], mod: q.mod, full: ROOTS[r] + q.full, alt, ...k });
      }
      names.add(q.mod);
    }
    if (next - 1 > (r + 1) * BLOCK) {
      fail(`root ${ROOTS[r]} overflows its id block (${next - 1 - r * BLOCK} > ${BLOCK} ids)`);
    }
    if (names.size > MAX_FULL_NAMES) fail(`root ${ROOTS[r]} has ${names.size} names`);
  }
  for (const d of DEFAULTS) {
    const row = rows.find((x) => x.id === d.id);
    if (!row || row.frets.join() !== d.frets.join() || row.fingers.join() !== d.fingers.join()) {
      fail(`default ${d.id} not in place`);
    }
  }

  const lines = [
    '-- Guitar chord shapes converted from @tombatossals/chords-db (MIT License,',
    `-- ${copyright || 'see NOTICE'}). Generated by tools/chords/convert.mjs; do not edit by hand.`,
    'CREATE TABLE Chord (id INTEGER PRIMARY KEY AUTOINCREMENT, root TEXT, mod TEXT, full TEXT, alt TEXT, frets TEXT, fingers TEXT);',
    'BEGIN;',
  ];
  for (const x of rows) {
    const vals = [x.id, sqlText(x.root), sqlText(x.mod), sqlText(x.full), sqlText(x.alt),
      sqlText(x.frets.join(',')), sqlText(x.fingers.join(','))];
    lines.push(`INSERT INTO Chord (id, root, mod, full, alt, frets, fingers) VALUES (${vals.join(', ')});`);
  }
  lines.push('COMMIT;', '');
  writeFileSync(out, lines.join('\n'));

  const maxTone = Math.max(
    ...rows.map((x) => Math.max(...x.frets.map((f, s) => (f >= 0 ? f + [3, 8, 13, 18, 22, 27][s] : 0)))),
  );
  console.log(`skipped ${skippedSlash} slash-chord and ${skippedRare} rare-quality shapes`);
  for (const [why, n] of drops) console.log(`dropped ${n} rows: ${why}`);
  console.log(`${midiMismatch} shapes disagree with the package's midi list (checked by pitch class)`);
  for (let r = 0; r < ROOTS.length; r++) {
    const n = rows.filter((x) => x.root === ROOTS[r]);
    console.log(`${ROOTS[r]}: ${n.length} rows, ids ${n[0].id}..${n[n.length - 1].id}, ` +
      `${new Set(n.map((x) => x.full)).size} names`);
  }
  console.log(`wrote ${rows.length} rows to ${out}; highest tone ${maxTone}`);
}

main();
