'use strict';

// Call-time checks: what each function throws, with which kind of error and which words.

const test = require('node:test');
const assert = require('node:assert/strict');
const glyphscan = require('..');

const png = Buffer.from('89504e470d0a1a0a', 'hex');

function assertThrows(call, kind, message) {
  assert.throws(call, (error) => {
    assert.equal(error.constructor, kind, `${message}: kind`);
    assert.equal(error.message, message);
    assert.equal(error.code, undefined);
    return true;
  });
}

test('bad arguments throw at once with their kind and words', () => {
  const cases = [
    [() => glyphscan.recognize(), Error, 'Wrong number of arguments'],
    [() => glyphscan.recognize(42), TypeError, 'First argument must be a string'],
    [() => glyphscan.recognize(Buffer.from('x')), TypeError, 'First argument must be a string'],
    [() => glyphscan.recognize('a.png', 'fast'), TypeError, 'Options argument must be an object'],
    [() => glyphscan.recognize('a.png', 1), TypeError, 'Options argument must be an object'],
    [() => glyphscan.recognize('a.png', true), TypeError, 'Options argument must be an object'],
    [() => glyphscan.recognize('a.png', () => {}), TypeError,
      'Options argument must be an object'],
    [() => glyphscan.recognize('a.png', { recognitionLevel: 2 }), Error, 'Invalid options'],
    [() => glyphscan.recognize('a.png', { recognitionLevel: -1 }), Error, 'Invalid options'],
    [() => glyphscan.recognizeBuffer(), TypeError, 'Wrong number of arguments'],
    [() => glyphscan.recognizeBuffer('bytes'), TypeError, 'Failed to get buffer info'],
    [() => glyphscan.recognizeBuffer([1, 2]), TypeError, 'Failed to get buffer info'],
    [() => glyphscan.recognizeBuffer(png, 'x'), TypeError, 'Options argument must be an object'],
    [() => glyphscan.recognizeBuffer(png, { recognitionLevel: 3 }), Error, 'Invalid options'],
    [() => glyphscan.recognizeBatch(), Error, 'Wrong number of arguments'],
    [() => glyphscan.recognizeBatch('a.png'), Error,
      'First argument must be an array of image paths'],
    [() => glyphscan.recognizeBatch([]), Error, 'Image paths array cannot be empty'],
    [() => glyphscan.recognizeBatch(['a.png', 7]), TypeError, 'Array elements must be strings'],
    [() => glyphscan.recognizeBatch(['a.png'], { ocrOptions: { recognitionLevel: 9 } }), Error,
      'Invalid options'],
    [() => glyphscan.recognizeBatchFromBuffer(), Error, 'Wrong number of arguments'],
    [() => glyphscan.recognizeBatchFromBuffer(png), Error,
      'First argument must be an array of buffers'],
    [() => glyphscan.recognizeBatchFromBuffer([]), Error, 'Buffer array cannot be empty'],
    [() => glyphscan.recognizeBatchFromBuffer([png, 'not bytes']), TypeError,
      'Array elements must be Buffer or Uint8Array'],
    [() => glyphscan.recognizeBatchFromBuffer([png], { ocrOptions: { recognitionLevel: -5 } }),
      Error, 'Invalid options'],
  ];
  for (const [call, kind, message] of cases) {
    assertThrows(call, kind, message);
  }
});

test('absent, null, array and mistyped options are accepted, further arguments ignored', async () => {
  const accepted = [
    [() => glyphscan.recognize('/nonexistent/a.png', undefined)],
    [() => glyphscan.recognize('/nonexistent/a.png', null)],
    [() => glyphscan.recognize('/nonexistent/a.png', [])],
    [() => glyphscan.recognize('/nonexistent/a.png', { recognitionLevel: '7' })],
    [() => glyphscan.recognize('/nonexistent/a.png', { languages: 5, minConfidence: 'x' })],
    [() => glyphscan.recognize('/nonexistent/a.png', {}, 'ignored third argument')],
    [() => glyphscan.recognizeBatch(['/nonexistent/a.png'], null)],
    [() => glyphscan.recognizeBatch(['/nonexistent/a.png'], 'not an object')],
    [() => glyphscan.recognizeBatch(['/nonexistent/a.png'], { ocrOptions: null }, 3)],
  ];
  for (const [call] of accepted) {
    const promise = call();
    assert.ok(promise instanceof Promise);
    await promise.catch(() => {});
  }
});

test('the module exports exactly the four functions', () => {
  assert.deepEqual(Object.keys(glyphscan),
    ['recognize', 'recognizeBuffer', 'recognizeBatch', 'recognizeBatchFromBuffer']);
});
