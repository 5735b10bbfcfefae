#!/usr/bin/python3
"""Tests of check_anthems.py: that the comparison finds a wrong note and nothing else."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_anthems  # noqa: E402

# Our notes as (onset tick, MIDI key): G4 G4 A4 F#4(dotted) G4 A4, a pickup-free bar of 3/4.
OURS = [(0, 67), (480, 67), (960, 69), (1440, 66), (2160, 67), (2400, 69)]


def reference(text):
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False, encoding='utf-8') as f:
        f.write('source: a test\n' + text)
    try:
        return check_anthems.parse_reference(f.name)
    finally:
        Path(f.name).unlink()


class Compare(unittest.TestCase):
    def test_key_and_tempo_do_not_matter(self):
        # The same tune a fourth higher, written in sixteenths.
        ref = reference('pitch: C5 C5 D5 B4 C5 D5\nrhythm: 4 4 4 6 2\n')
        self.assertEqual(check_anthems.compare('xx', OURS, ref), [])

    def test_a_wrong_note_is_found_in_pitch_and_in_onset(self):
        cases = [
            ('pitch: C5 C5 D5 C5 C5 D5\n', 'note 4 differs in pitch'),
            ('rhythm: 4 4 4 4 4\n', 'note 4 differs in onset'),
            ('pitch: C5 C5 D5 B4 C5\n', 'we play 6 notes, the reference has 5'),
        ]
        for text, problem in cases:
            with self.subTest(problem=problem):
                found = check_anthems.compare('xx', OURS, reference(text))
                self.assertTrue(found and problem in found[0], found)

    def test_a_documented_variant_is_allowed_and_nothing_else(self):
        # The source has one quarter where we play a dotted eighth and a sixteenth.
        ref = reference('pitch: C5 C5 D5 B4 D5\nrhythm: 4 4 4 8\n'
                        'variant: pitch 5 1 -> C5 D5 | we split the last note\n'
                        'variant: rhythm 4 1 -> 6 2 | the same, in rhythm\n')
        self.assertEqual(check_anthems.compare('xx', OURS, ref), [])

    def test_a_variant_must_change_something_and_say_why(self):
        for text in ('variant: rhythm 1 1 -> 4 | no change\n', 'variant: rhythm 1 1 -> 2\n'):
            with self.subTest(text=text), self.assertRaises(ValueError):
                reference('rhythm: 4 4 4 6 2\n' + text)

    def test_a_passage_of_ours(self):
        ref = reference('ours: 4 6\npitch: E4 F4 G4\nrhythm: 3 1\n')
        self.assertEqual(check_anthems.compare('xx', OURS, ref), [])

    def test_sharps_are_notes_not_comments(self):
        self.assertEqual(reference('pitch: C#4 Db4 B#3\n')['pitch'], [61, 61, 60])


@unittest.skipUnless(shutil.which('abc2midi'), 'abc2midi is not installed')
class FromAbc(unittest.TestCase):
    def test_melody_only_repeats_and_ties(self):
        tune = ('X:1\nT:t\nM:3/4\nL:1/8\nK:D\n%%MIDI gchord fcc\n'
                '|: "D"F2 F2 G2- | G2 E4 :| "A"A6 |]\n')
        with tempfile.TemporaryDirectory() as tmp:
            (Path(tmp) / 't.abc').write_text(tune)
            midi = Path(tmp) / 't.mid'
            subprocess.run(['abc2midi', str(Path(tmp) / 't.abc'), '-o', str(midi)], check=True,
                           capture_output=True)
            notes = check_anthems.read_midi_notes(str(midi))
        # The chords play on another channel; the repeat is played out; the tie is one note.
        self.assertEqual([k for _, k in notes], [66, 66, 67, 64, 66, 66, 67, 64, 69])


if __name__ == '__main__':
    unittest.main()
