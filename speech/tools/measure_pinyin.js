#!/usr/bin/env node
// Measures how often the speech engine's readings differ from a reference: every Han character
// of the country notes (countries/notes/*.txt) is read by the engine's converter (the pinyin_of
// tool of the build) and by the npm package pinyin-pro, installed outside the repository and
// used only as this yardstick; the program never depends on it.
//
//   mkdir -p /tmp/pp && (cd /tmp/pp && npm install pinyin-pro)
//   NODE_PATH=/tmp/pp/node_modules node speech/tools/measure_pinyin.js build/bin/pinyin_of \
//       countries/notes [disagreements.tsv]
//
// Prints the count and share of characters read differently; the optional file lists each
// disagreement (note, character, its context, ours, the reference's) for checking by hand.
// Tones are compared as written before the third-tone sandhi (espeak-ng applies it); 一 and 不
// with their changed tones on both sides.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { pinyin } = require("pinyin-pro");

const [tool, notesDir, listPath] = process.argv.slice(2);
if (!tool || !notesDir) {
  console.error("usage: measure_pinyin.js PINYIN_OF NOTES_DIR [DISAGREEMENTS.tsv]");
  process.exit(2);
}
const isHan = (c) => /\p{Script=Han}/u.test(c) && /[\p{L}\p{N}]/u.test(c);
// pinyin-pro writes ü and 0 for the neutral tone; ours v and 5.
const normal = (s) => s.replace(/ü/g, "v").replace(/0$/, "5");

const lines = [];
for (const file of fs.readdirSync(notesDir).filter((f) => f.endsWith(".txt")).sort())
  for (const line of fs.readFileSync(path.join(notesDir, file), "utf8").split("\n"))
    if ([...line].some(isHan)) lines.push({ file, line });

const ours = execFileSync(tool, { input: lines.map((l) => l.line).join("\n") + "\n", maxBuffer: 1 << 28 })
  .toString("utf8").split("\n");
let total = 0;
const differ = [];
lines.forEach(({ file, line }, n) => {
  const chars = [...line];
  const reference = pinyin(line, { toneType: "num", type: "all" });
  const mine = ours[n].split(" ").filter((s) => s);
  let k = 0;
  let at = 0;
  for (const r of reference) {
    for (const c of [...r.origin]) {
      if (!isHan(c)) { at++; continue; }
      const theirs = normal(r.isZh ? r.pinyin : "");
      const mineHere = mine[k++] ?? "";
      total++;
      if (normal(mineHere) !== theirs)
        differ.push([file, c, chars.slice(Math.max(0, at - 6), at + 7).join(""), mineHere, theirs]);
      at++;
    }
  }
  if (k !== mine.length) console.error(`${file}: ${mine.length} syllables for ${k} characters: ${line}`);
});
const share = ((100 * differ.length) / total).toFixed(2);
console.log(`${total} Han characters, ${differ.length} read differently from pinyin-pro (${share} %)`);
if (listPath)
  fs.writeFileSync(listPath, differ.map((d) => d.join("\t")).join("\n") + "\n");
