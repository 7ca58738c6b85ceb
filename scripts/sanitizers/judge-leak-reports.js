'use strict';

// Judges the sanitizer reports that scripts/test-glyphscan-leaks collects: one file per process
// that had something to report. Any memory error or undefined behaviour fails. A direct leak (a
// block nothing points to any more) fails when its allocation stack passes through glyphscan's
// code. Indirect leaks through glyphscan (blocks reachable only from some leaked block) are shown
// but not judged: when the block holding them is ours, it fails as a direct leak itself. Leaks
// only node, V8 or ImageMagick made are counted and shown as a total.
//
//   node judge-leak-reports.js REPORT_DIRECTORY

const fs = require('node:fs');
const path = require('node:path');

const OURS = /glyphscan\.node|\/glyphscan\/lib\//;
const LEAK = /^(Direct|Indirect) leak of (\d+) byte\(s\) in (\d+) object\(s\) allocated from:\n((?:[ \t]*#\d+ .*\n?)+)/gm;
const ERROR = /ERROR: AddressSanitizer|runtime error:|ERROR: UndefinedBehaviorSanitizer/;

function judge(directory) {
  const ours = [];
  const errors = [];
  let foreignBytes = 0;
  let foreignBlocks = 0;
  const files = fs.readdirSync(directory).sort();
  for (const name of files) {
    const text = fs.readFileSync(path.join(directory, name), 'utf8');
    if (ERROR.test(text)) errors.push({ name, text });
    for (const [block, kind, bytes, , frames] of text.matchAll(LEAK)) {
      if (OURS.test(frames)) {
        ours.push({ name, kind, block });
      } else {
        foreignBytes += Number(bytes);
        foreignBlocks += 1;
      }
    }
  }

  console.log(`reports: ${files.length} process(es) with something to report`);
  console.log(`leaks outside glyphscan (node, V8, ImageMagick): ${foreignBlocks} ` +
    `block(s), ${foreignBytes} bytes, not judged`);
  for (const { name, text } of errors) {
    console.log(`\n== memory error or undefined behaviour (${name})\n${text}`);
  }
  for (const { name, block } of ours) {
    console.log(`\n== leak through glyphscan (${name})\n${block}`);
  }
  const direct = ours.filter((leak) => leak.kind === 'Direct').length;
  console.log(`\nleaks through glyphscan: ${direct} direct, ${ours.length - direct} indirect; ` +
    `memory errors: ${errors.length}`);
  return errors.length === 0 && direct === 0;
}

const directory = process.argv[2];
if (!directory) {
  console.error('usage: node judge-leak-reports.js REPORT_DIRECTORY');
  process.exit(2);
}
process.exit(judge(directory) ? 0 : 1);
