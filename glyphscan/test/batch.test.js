'use strict';

// Batches: one result per item in input order, failed items as empty results.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const glyphscan = require('..');
const { render, tempPath } = require('../testing/fixtures');

const EMPTY = { text: null, confidence: 0, observations: [] };
const WORDS = ['Settings', 'Downloads', 'Calendar', 'Reminders'];

test('a missing file fills only its own slot', async () => {
  const first = render('first.png', { text: WORDS[0] });
  const third = render('third.png', { text: WORDS[2] });
  const results = await glyphscan.recognizeBatch([first, tempPath('missing.png'), third]);
  assert.equal(results.length, 3);
  assert.equal(results[0].text, WORDS[0]);
  assert.deepEqual(results[1], EMPTY);
  assert.equal(results[2].text, WORDS[2]);
  assert.deepEqual(Object.keys(results[0]), ['text', 'confidence', 'observations']);
});

test('a zero-length or undecodable buffer fills only its own slot', async () => {
  const good = fs.readFileSync(render('good.png', { text: WORDS[1] }));
  const results = await glyphscan.recognizeBatchFromBuffer(
    [new Uint8Array(0), good, Buffer.from('garbage bytes here')],
    { ocrOptions: { recognitionLevel: 0 } });
  assert.deepEqual(results[0], EMPTY);
  assert.equal(results[1].text, WORDS[1]);
  assert.deepEqual(results[2], EMPTY);
});

test('results keep input order when later items finish first', async () => {
  // The first item is by far the largest, so with several threads it finishes last.
  const slow = render('slow.png', { text: 'Quarterly report draft', width: 2400, height: 2400,
    size: 30 });
  const quick = WORDS.map((word, i) => render(`quick${i}.png`, { text: word, width: 200,
    height: 50, size: 20 }));
  for (const maxThreads of [4, 1]) {
    const results = await glyphscan.recognizeBatch([slow, ...quick],
      { maxThreads, ocrOptions: { recognitionLevel: 0 } });
    assert.deepEqual(results.map((r) => r.text), ['Quarterly report draft', ...WORDS],
      `maxThreads ${maxThreads}`);
  }
});

test('maxThreads of 0 or below and unusual batch sizes still recognise every item', async () => {
  const files = WORDS.map((word, i) => render(`item${i}.png`, { text: word, width: 220,
    height: 50, size: 20 }));
  for (const options of [{ maxThreads: 0 }, { maxThreads: -3, batchSize: 0 }, undefined]) {
    const results = await glyphscan.recognizeBatch(files, options);
    assert.deepEqual(results.map((r) => r.text), WORDS);
  }
});

test('an unsupported language fails every item without rejecting the batch', async () => {
  const file = render('lang.png', { text: WORDS[3] });
  const results = await glyphscan.recognizeBatch([file, file],
    { ocrOptions: { languages: 'xx' } });
  assert.deepEqual(results, [EMPTY, EMPTY]);
});
