#!/usr/bin/env python3
"""Compares every anthem's melody, note for note, with an independent public score.

For each countries/anthems/<code>.abc there must be countries/anthems/reference/<code>.txt
(see countries/README.md, "Anthems"). The ABC file is compiled with abc2midi, as the build
does, and the notes of its melody (MIDI channel 1; chords and bass play on others) are read
back. They are compared with the reference:

- pitch: the intervals from the first compared note (so the key does not matter);
- onset: the time from each note to the next, as a share of the compared passage (so the
  tempo and the note values chosen do not matter). The last note's length is not compared:
  how long a final note is held is the player's choice.

A reference file is plain text; a line that starts with `#` is a comment. Its lines:

  source: <where the score comes from: repository and path or address, and licence>
  pitch: <note names with octave, C4 = middle C: C4 D#4 Bb3 ...>  (may continue on more lines)
  rhythm: <the time from each note to the next, in any unit: 3 1 4 4 ...>, one value
          fewer than there are notes (may continue on more lines)
  ours: <first> <last>     which of our notes are compared (1-based, inclusive; default all)
  variant: pitch|rhythm <n> <k> -> <values> | <why>
           a documented variant: the reference's values n to n+k-1 (1-based) are read as
           <values> (as many as the variant has), e.g. where we play a dotted note as two

  unchecked: <why>   no public score to compare with has been found yet: the anthem is
           listed as not checked (and not counted as checked) instead of failing

pitch and rhythm may come from different sources; each needs its own `source:` line, and
when both are given they must describe the same number of notes (after the variants). A variant
must change something, and must say why.

Usage: check_anthems.py [--abc2midi PATH] [--anthems DIR]
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction
from pathlib import Path

HERE = os.path.dirname(os.path.abspath(__file__))
ANTHEMS = os.path.join(HERE, '..', 'anthems')

NOTE = re.compile(r'^([A-Ga-g])(#{1,2}|b{1,2})?(-?\d+)$')
STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def midi_number(name):
    m = NOTE.match(name)
    if not m:
        raise ValueError(f'not a note name: {name!r}')
    letter, accidental, octave = m.groups()
    n = STEPS[letter.upper()] + 12 * (int(octave) + 1)
    if accidental:
        n += len(accidental) if accidental[0] == '#' else -len(accidental)
    return n


def read_varlen(data, i):
    """A MIDI variable-length number at data[i]: (value, index after it)."""
    value = 0
    while True:
        b = data[i]
        i += 1
        value = (value << 7) | (b & 0x7F)
        if not b & 0x80:
            return value, i


def track_note_ons(track, channel):
    """(tick, key) of every sounding note-on on `channel` in one track's events."""
    notes, i, tick, status = [], 0, 0, 0
    while i < len(track):
        delta, i = read_varlen(track, i)
        tick += delta
        if track[i] & 0x80:
            status = track[i]
            i += 1
        if status == 0xFF:  # meta event: type, length, data
            length, i = read_varlen(track, i + 1)
            i += length
        elif status in (0xF0, 0xF7):  # system exclusive: length, data
            length, i = read_varlen(track, i)
            i += length
        else:
            high = status & 0xF0
            size = 1 if high in (0xC0, 0xD0) else 2
            args = track[i:i + size]
            i += size
            if high == 0x90 and args[1] > 0 and (status & 0x0F) == channel:
                notes.append((tick, args[0]))
    return notes


def read_midi_notes(path, channel=0):
    """(onset tick, key) of every note-on on `channel`, in time order."""
    data = Path(path).read_bytes()
    if data[:4] != b'MThd':
        raise ValueError(f'{path}: not a MIDI file')
    pos = 8 + struct.unpack('>I', data[4:8])[0]
    notes = []
    while pos < len(data):
        kind, length = data[pos:pos + 4], struct.unpack('>I', data[pos + 4:pos + 8])[0]
        if kind == b'MTrk':
            notes += track_note_ons(data[pos + 8:pos + 8 + length], channel)
        pos += 8 + length
    return sorted(notes)


def parse_reference(path):
    ref = {'source': [], 'pitch': [], 'rhythm': [], 'ours': None, 'variants': [], 'unchecked': None}
    key = None
    for number, raw in enumerate(Path(path).read_text(encoding='utf-8').splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        m = re.match(r'^(source|pitch|rhythm|ours|variant|unchecked):\s*(.*)$', line)
        if m:
            key, value = m.groups()
        elif key in ('pitch', 'rhythm'):
            value = line
        else:
            raise ValueError(f'{path}:{number}: cannot read {line!r}')
        if key == 'source':
            ref['source'].append(value)
            key = None
        elif key == 'unchecked':
            if not value:
                raise ValueError(f'{path}:{number}: say why the anthem is not checked')
            ref['unchecked'] = value
            key = None
        elif key == 'pitch':
            ref['pitch'] += [midi_number(n) for n in value.split()]
        elif key == 'rhythm':
            ref['rhythm'] += [Fraction(n) for n in value.split()]
        elif key == 'ours':
            first, last = (int(n) for n in value.split())
            ref['ours'] = (first, last)
            key = None
        elif key == 'variant':
            m = re.match(r'^(pitch|rhythm)\s+(\d+)\s+(\d+)\s*->\s*([^|]*)\|\s*(\S.*)$', value)
            if not m:
                raise ValueError(f'{path}:{number}: a variant is "pitch|rhythm <n> <k> -> <values> | <why>"')
            what, n, k, values, _ = m.groups()
            ref['variants'].append((what, int(n), int(k), values.split(), number))
            key = None
    # Apply the variants from the last position to the first, so earlier positions stay put.
    for what, n, k, values, number in sorted(ref['variants'], key=lambda v: -v[1]):
        seq = ref[what]
        new = [midi_number(v) for v in values] if what == 'pitch' else [Fraction(v) for v in values]
        if not (1 <= n and n + k - 1 <= len(seq)):
            raise ValueError(f'{path}:{number}: the variant is outside the reference')
        if seq[n - 1:n - 1 + k] == new:
            raise ValueError(f'{path}:{number}: the variant changes nothing')
        seq[n - 1:n - 1 + k] = new
    return ref


def compare(code, notes, ref):
    """The problems found comparing our notes with the reference (an empty list: they agree)."""
    problems = []
    if not ref['source']:
        problems.append(f'{code}: the reference names no source')
    if not ref['pitch'] and not ref['rhythm']:
        return problems + [f'{code}: the reference has neither pitch nor rhythm']
    if ref['pitch'] and ref['rhythm'] and len(ref['pitch']) != len(ref['rhythm']) + 1:
        problems.append(f"{code}: the reference has {len(ref['pitch'])} pitches but "
                        f"{len(ref['rhythm'])} times between notes")
    if ref['ours']:
        first, last = ref['ours']
        if not 1 <= first <= last <= len(notes):
            return problems + [f'{code}: ours {first} {last} is outside our {len(notes)} notes']
        notes = notes[first - 1:last]
    count = max(len(ref['pitch']), len(ref['rhythm']) + 1 if ref['rhythm'] else 0)
    if len(notes) != count:
        return problems + [f'{code}: we play {len(notes)} notes, the reference has {count}']
    if ref['pitch']:
        base_ours, base_ref = notes[0][1], ref['pitch'][0]
        for i, ((_, key), want) in enumerate(zip(notes, ref['pitch']), 1):
            if key - base_ours != want - base_ref:
                problems.append(f'{code}: note {i} differs in pitch from the reference')
    if ref['rhythm']:
        ours = [b[0] - a[0] for a, b in zip(notes, notes[1:])]
        theirs = ref['rhythm']
        total_ours, total_ref = sum(ours), sum(theirs)
        if total_ours <= 0 or total_ref <= 0:
            problems.append(f'{code}: no time passes in the compared passage')
        else:
            for i, (a, b) in enumerate(zip(ours, theirs), 1):
                if Fraction(a, total_ours) != Fraction(b) / total_ref:
                    problems.append(f'{code}: note {i} differs in onset from the reference '
                                    f'(the time to the next note: {Fraction(a, total_ours) * total_ref} '
                                    f'against {b})')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--abc2midi', default='abc2midi')
    parser.add_argument('--anthems', default=ANTHEMS)
    parser.add_argument('codes', nargs='*', help='only these countries')
    args = parser.parse_args()
    tunes = sorted(f[:-4] for f in os.listdir(args.anthems) if f.endswith('.abc'))
    if args.codes:
        tunes = [c for c in tunes if c in args.codes]
    problems, checked, unchecked = [], 0, []
    with tempfile.TemporaryDirectory() as tmp:
        for code in tunes:
            reference = os.path.join(args.anthems, 'reference', code + '.txt')
            if not os.path.exists(reference):
                problems.append(f'{code}: no reference score in reference/{code}.txt')
                continue
            ref = parse_reference(reference)
            if ref['unchecked']:
                if ref['pitch'] or ref['rhythm']:
                    problems.append(f'{code}: the reference has notes but says it is unchecked')
                unchecked.append(code)
                print(f"{code}: NOT CHECKED: {ref['unchecked']}")
                continue
            midi = os.path.join(tmp, code + '.mid')
            run = subprocess.run([args.abc2midi, os.path.join(args.anthems, code + '.abc'), '-o', midi],
                                 capture_output=True, text=True)
            messages = run.stdout + run.stderr
            if run.returncode or re.search(r'(^|\n)(Error|Warning)', messages) or not os.path.exists(midi):
                problems.append(f'{code}: abc2midi: {messages.strip()}')
                continue
            found = compare(code, read_midi_notes(midi), ref)
            problems += found
            checked += not found
            print(f"{code}: {'agrees with its reference' if not found else 'DIFFERS'}")
    for p in problems:
        print(p, file=sys.stderr)
    if unchecked:
        print(f"not checked against a score yet: {' '.join(unchecked)}")
    print(f'{checked} passed, {len(tunes) - checked - len(unchecked)} failed')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
