'use strict';

// Many calls at once from JavaScript while batches run: every promise settles with the shape
// its input calls for, invalid calls throw at once without disturbing the others, and a job
// keeps its own copy of the bytes it was given.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const glyphscan = require('..');
const { render, tempPath } = require('../testing/fixtures');

const EMPTY = { text: null, confidence: 0, observations: [] };
const WORDS = ['Settings', 'Downloads', 'Calendar', 'Reminders'];
const FAST = { recognitionLevel: 0 };

function assertRecognised(result, word, what) {
  assert.deepEqual(Object.keys(result), ['text', 'confidence', 'observations'], what);
  assert.equal(result.text, word, what);
  assert.ok(result.confidence > 0 && result.confidence <= 1, what);
  assert.ok(result.observations.length > 0, what);
}

test('singles, batches and invalid calls at the same time all settle correctly', async () => {
  const files = WORDS.map((word, i) => render(`busy${i}.png`, { text: word, width: 240,
    height: 50, size: 20 }));
  const bytes = files.map((file) => fs.readFileSync(file));
  const missing = tempPath('busy-missing.png');

  // Each entry: the promise and a check of how it settled.
  const calls = [];
  const expectText = (promise, word, what) => calls.push({ promise, what,
    check: (o) => { assert.equal(o.status, 'fulfilled', what); assertRecognised(o.value, word, what); } });
  const expectRejection = (promise, message, what) => calls.push({ promise, what,
    check: (o) => {
      assert.equal(o.status, 'rejected', what);
      assert.equal(o.reason.constructor, Error, what);
      assert.equal(o.reason.message, message, what);
    } });
  const expectBatch = (promise, words, what) => calls.push({ promise, what,
    check: (o) => {
      assert.equal(o.status, 'fulfilled', what);
      assert.equal(o.value.length, words.length, what);
      o.value.forEach((result, i) => {
        if (words[i] === null) assert.deepEqual(result, EMPTY, `${what} item ${i}`);
        else assertRecognised(result, words[i], `${what} item ${i}`);
      });
    } });

  expectBatch(glyphscan.recognizeBatch([files[0], missing, files[1], files[2], files[3]],
    { maxThreads: 3, ocrOptions: FAST }), [WORDS[0], null, WORDS[1], WORDS[2], WORDS[3]],
  'path batch');
  expectBatch(glyphscan.recognizeBatchFromBuffer([bytes[3], Buffer.from('garbage'),
    new Uint8Array(0), bytes[2]], { maxThreads: 2, ocrOptions: FAST }),
  [WORDS[3], null, null, WORDS[2]], 'buffer batch');
  expectBatch(glyphscan.recognizeBatch(files.slice().reverse(), { maxThreads: 1 }),
    WORDS.slice().reverse(), 'one-thread batch');

  let thrown = 0;
  for (let i = 0; i < 32; i += 1) {
    const word = WORDS[i % WORDS.length];
    switch (i % 8) {
      case 0: expectText(glyphscan.recognize(files[i % 4], FAST), word, `file ${i}`); break;
      case 1: {
        // The caller reuses its buffer at once; the job works on its own copy.
        const reused = Buffer.from(bytes[i % 4]);
        expectText(glyphscan.recognizeBuffer(reused, FAST), word, `buffer ${i}`);
        reused.fill(0);
        break;
      }
      case 2: expectRejection(glyphscan.recognize(missing), 'File does not exist', `missing ${i}`); break;
      case 3: expectRejection(glyphscan.recognizeBuffer(Buffer.from('not an image at all')),
        'Failed to create image source from buffer', `garbage ${i}`); break;
      case 4: expectRejection(glyphscan.recognize(files[0], { languages: 'xx' }),
        'Unsupported recognition language "xx"', `language ${i}`); break;
      case 5:
        assert.throws(() => glyphscan.recognize(42), TypeError);
        assert.throws(() => glyphscan.recognizeBatch([]), Error);
        thrown += 2;
        break;
      case 6:
        assert.throws(() => glyphscan.recognizeBatchFromBuffer([bytes[0], 'text']), TypeError);
        thrown += 1;
        break;
      default: expectText(glyphscan.recognizeBuffer(bytes[i % 4]), word, `default buffer ${i}`);
    }
  }
  assert.equal(thrown, 12);

  const outcomes = await Promise.allSettled(calls.map((c) => c.promise));
  assert.equal(outcomes.length, calls.length);
  outcomes.forEach((outcome, i) => calls[i].check(outcome));
});
