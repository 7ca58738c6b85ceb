// The whole system on a live desktop: capture a selection in a real GTK editor, translate it,
// paste the translation back in place, read the editor's window back with text recognition,
// and sample the text of a PDF made from the same paragraph. Prints a report of each step.
'use strict';

const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { CaretLink, translate, pdfText, recognize } = require('../host');

const root = path.resolve(__dirname, '..');
const outDir = path.join(root, 'build', 'demo');
const paragraph =
  'Please review the attached report before the meeting tomorrow.\n' +
  'The team finished the new design last week, and the results look good.\n' +
  'Send me your questions by Friday.\n';

const steps = [];
async function step(name, work) {
  const start = process.hrtime.bigint();
  const detail = await work();
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  steps.push({ name, ms, detail });
  console.log(`${name.padEnd(34)} ${ms.toFixed(1).padStart(8)} ms  ${detail}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const x = (command, ...args) => execFileSync(command, args, { encoding: 'utf8' }).trim();

async function waitForWindow(pid) {
  for (let i = 0; i < 100; i++) {
    try {
      const ids = x('xdotool', 'search', '--onlyvisible', '--pid', String(pid)).split('\n');
      if (ids[0]) return ids[ids.length - 1];
    } catch {
      // not mapped yet
    }
    await sleep(100);
  }
  throw new Error('the editor window did not appear');
}

// A one-page PDF of the paragraph, drawn by Ghostscript from a few lines of PostScript.
function makePdf(file) {
  const lines = paragraph.trim().split('\n');
  const escaped = lines.map((l) => l.replace(/([()\\])/g, '\\$1'));
  const ps = ['%!PS', '/Helvetica findfont 11 scalefont setfont']
    .concat(escaped.map((l, i) => `60 ${740 - i * 16} moveto (${l}) show`))
    .concat(['showpage'])
    .join('\n');
  execFileSync('ps2pdf', ['-', file], { input: ps });
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const textFile = path.join(outDir, 'paragraph.txt');
  fs.writeFileSync(textFile, paragraph);

  // Settings kept in memory and a private configuration directory keep the editor from
  // offering to restore a previous session instead of opening the document.
  const editor = spawn('mousepad', [textFile], {
    stdio: 'ignore',
    env: {
      ...process.env,
      GSETTINGS_BACKEND: 'memory',
      XDG_CONFIG_HOME: fs.mkdtempSync(path.join(outDir, 'config-')),
    },
  });
  const link = new CaretLink();
  try {
    let window;
    await step('start the editor', async () => {
      window = await waitForWindow(editor.pid);
      x('xdotool', 'windowactivate', '--sync', window);
      await sleep(500);
      return `mousepad (pid ${editor.pid}), window ${window}`;
    });

    await step('select a sentence (as the user)', async () => {
      x('xdotool', 'key', '--clearmodifiers', 'ctrl+Home', 'Down', 'Home', 'shift+End');
      // xclip stays behind to serve the selection; it must not hold our pipes open.
      execFileSync('xclip', ['-selection', 'clipboard'], {
        input: 'the user\'s own clipboard',
        stdio: ['pipe', 'ignore', 'ignore'],
      });
      await sleep(300);
      return 'second line selected; clipboard holds the user\'s own text';
    });

    let selection;
    await step('caretlink: configure + observe', async () => {
      await link.configure({ hostPid: process.pid });
      const reply = await link.observe();
      if (!reply.selection) throw new Error(`no selection captured: ${JSON.stringify(reply)}`);
      selection = reply.selection;
      return `"${selection.text}" in ${selection.appName}`;
    });

    let translation;
    await step('glossbridge: translate', async () => {
      const result = await translate(selection.text);
      if (!result.text) throw new Error(`no translation: ${JSON.stringify(result)}`);
      translation = result.text;
      return translation;
    });

    await step('caretlink: paste in place', async () => {
      const reply = await link.paste({ text: translation, token: selection.token });
      if (!reply.ok) throw new Error(`paste failed: ${reply.code}`);
      const clipboard = x('xclip', '-selection', 'clipboard', '-o');
      if (clipboard !== 'the user\'s own clipboard') throw new Error('clipboard not restored');
      return `verified in ${reply.appName}; the user's clipboard is back`;
    });

    const screenshot = path.join(outDir, 'editor.png');
    await step('screenshot of the editor', async () => {
      await sleep(300);
      x('import', '-window', window, screenshot);
      return screenshot;
    });

    await step('glyphscan: recognise the screenshot', async () => {
      const result = await recognize(screenshot, { languages: 'zh-Hans,en-US' });
      const lines = (result.text || '').split('\n').filter((l) => l.trim());
      const found = lines.find((l) => l.includes('Friday')) || lines[0] || '';
      return `${lines.length} lines, confidence ${result.confidence.toFixed(2)}; e.g. "${found}"`;
    });

    await step('glossbridge: PDF text sample', async () => {
      const pdf = path.join(outDir, 'paragraph.pdf');
      makePdf(pdf);
      const result = await pdfText(pdf);
      if (!result.text) throw new Error(`no PDF text: ${JSON.stringify(result)}`);
      return JSON.stringify(result.text.slice(0, 60)) + (result.truncated ? ' (truncated)' : '');
    });
  } finally {
    await link.close();
    editor.kill();
  }
  console.log(`\n${steps.length} steps done in ${steps.reduce((t, s) => t + s.ms, 0).toFixed(0)} ms.`);
}

main().catch((error) => {
  console.error(`demo failed: ${error.message}`);
  console.error('For what the desktop lacks, run: build/caretlink/caretlink --diagnose');
  process.exitCode = 1;
});
