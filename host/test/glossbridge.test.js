'use strict';

// The glossbridge helpers against the real program, and against a fake one for the replies the
// real one never gives (hangs, garbage, crashes).
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');

const { translationStatus, translate, pdfText } = require('..');
const { buildDirectory } = require('../testing/helpers');
const { makePdf } = require('../testing/make_pdf');

const program = { path: path.join(buildDirectory, 'glossbridge', 'glossbridge') };
const fake = { path: path.join(__dirname, '..', 'testing', 'fake_glossbridge.js') };
const TOO_LARGE_PDF_BYTES = 8 * 1024 * 1024 + 1;

describe('glossbridge translation with the real program', () => {
  it('reports the status and translates exactly when the language pair is available', async () => {
    const status = await translationStatus(program);
    assert.equal(status.supported, true);
    const result = await translate('Good morning', program);
    if (status.available) {
      assert.deepEqual(Object.keys(status).sort(), ['available', 'supported']);
      assert.equal(result.code, undefined);
      assert.match(result.text, /\p{Script=Han}/u);
    } else {
      assert.ok(['NOT_INSTALLED', 'LANGUAGE_UNSUPPORTED'].includes(status.code));
      assert.deepEqual(result, { supported: true, available: false, code: status.code });
    }
  });
});

describe('glossbridge PDF text with the real program', () => {
  let directory;
  let pdfPath;
  let largePath;
  const pdf = makePdf([['Hello PDF', 'second line'], ['Page two']]);

  before(() => {
    directory = fs.mkdtempSync(path.join(os.tmpdir(), 'host-pdf-'));
    pdfPath = path.join(directory, 'two pages.pdf');
    fs.writeFileSync(pdfPath, pdf);
    largePath = path.join(directory, 'large.pdf');
    fs.writeFileSync(largePath, Buffer.concat([pdf, Buffer.alloc(TOO_LARGE_PDF_BYTES - pdf.length, 0x20)]));
  });
  after(() => fs.rmSync(directory, { recursive: true, force: true }));

  const sample = { text: '第 1 页\nHello PDF\nsecond line\n\n第 2 页\nPage two', truncated: false };
  const cases = [
    ['a PDF in a buffer', () => pdf, sample],
    ['a PDF file by path', () => pdfPath, sample],
    ['bytes that are no PDF', () => Buffer.from('just some words'), { code: 'INVALID_PDF', truncated: false }],
    ['a buffer over 8 MiB', () => Buffer.alloc(TOO_LARGE_PDF_BYTES), { code: 'FILE_TOO_LARGE', truncated: false }],
    ['a file over 8 MiB', () => largePath, { code: 'FILE_TOO_LARGE', truncated: false }],
  ];
  for (const [name, source, expected] of cases) {
    it(`reads ${name}`, async () => {
      assert.deepEqual(await pdfText(source(), program), expected);
    });
  }

  it('rejects a path that names no file', async () => {
    await assert.rejects(pdfText(path.join(directory, 'missing.pdf'), program), { code: 'ENOENT' });
    await assert.rejects(pdfText(directory, program), { code: 'ERR_GLOSSBRIDGE_NOT_A_FILE' });
  });
});

describe('glossbridge refuses caller mistakes at the call', () => {
  const mistakes = [
    ['text as a number', () => translate(42, program), TypeError],
    ['a request over 50,000 bytes', () => translate('x'.repeat(50000), program), RangeError],
    ['a PDF given as a number', () => pdfText(42, program), TypeError],
    ['a zero time limit', () => translationStatus({ ...program, timeoutMs: 0 }), TypeError],
    ['a path that is not a string', () => translationStatus({ path: 7 }), TypeError],
  ];
  for (const [name, call, kind] of mistakes) {
    it(`rejects ${name}`, async () => {
      await assert.rejects(call(), kind);
    });
  }
});

describe('glossbridge runs that go wrong', () => {
  const failures = [
    ['a program that never answers', 'hang', { timeoutMs: 300 }, 'ERR_GLOSSBRIDGE_TIMEOUT'],
    ['output that is not JSON', 'garbage', {}, 'ERR_GLOSSBRIDGE_BAD_REPLY'],
    ['a reply with a key of the wrong type', 'wrong-type', {}, 'ERR_GLOSSBRIDGE_BAD_REPLY'],
    ['output without end', 'flood', {}, 'ERR_GLOSSBRIDGE_BAD_REPLY'],
    ['a program that exits with a failure status', 'exit', {}, 'ERR_GLOSSBRIDGE_EXITED'],
  ];
  for (const [name, text, options, code] of failures) {
    it(`rejects ${name}`, async () => {
      await assert.rejects(translate(text, { ...fake, ...options }), { code });
    });
  }

  it('rejects when the program is missing', async () => {
    await assert.rejects(translationStatus({ path: '/nonexistent/glossbridge' }),
      { code: 'ERR_GLOSSBRIDGE_NOT_STARTED', message: /\/nonexistent\/glossbridge/ });
  });
});

describe('glossbridge runs take an AbortSignal', () => {
  const isAbortError = { name: 'AbortError', code: 'ABORT_ERR' };

  it('kills a run in progress and rejects', async () => {
    const controller = new AbortController();
    const run = translate('hang', { ...fake, timeoutMs: 600000, signal: controller.signal });
    controller.abort();
    await assert.rejects(run, isAbortError);
  });

  it('starts nothing for a signal that is already aborted', async () => {
    const signal = AbortSignal.abort();
    // A start would fail with ERR_GLOSSBRIDGE_NOT_STARTED; the abort comes first.
    const missing = { path: '/nonexistent/glossbridge', signal };
    await assert.rejects(translationStatus(missing), isAbortError);
    await assert.rejects(pdfText(Buffer.from('%PDF-1.4'), missing), isAbortError);
  });

  it('refuses a signal that is not an AbortSignal', async () => {
    await assert.rejects(translationStatus({ ...program, signal: 'stop' }), TypeError);
  });
});
