'use strict';

// Request numbering and reply matching, time limits, size limits and caller mistakes, against a
// fake bridge that can answer out of order, stay silent or report what it received.
const assert = require('node:assert/strict');
const { describe, it } = require('node:test');

const { trackedClients, fakeBridge } = require('../testing/helpers');

describe('caretlink replies are matched by id', () => {
  const open = trackedClients();

  it('settles each request with its own reply when replies come last first', async () => {
    const link = fakeBridge(open, ['reverse=3']);
    const [status, observe, clear] = await Promise.all([link.status(), link.observe(), link.clear()]);
    assert.deepEqual([status.echo.command, observe.echo.command, clear.echo.command],
      ['status', 'observe', 'clear']);
    assert.deepEqual([status.echo.id, observe.echo.id, clear.echo.id], [1, 2, 3]);
  });

  it('times out a request that gets no reply while later ones are answered', async () => {
    const link = fakeBridge(open, ['silent=observe'], { timeoutMs: 5000 });
    const lost = assert.rejects(link.observe({ timeoutMs: 150 }),
      { code: 'ERR_CARETLINK_TIMEOUT', message: /"observe" \(id 1\) within 150 ms/ });
    const answered = await link.status();
    assert.equal(answered.echo.command, 'status');
    await lost;
    assert.equal((await link.clear()).echo.id, 3);
  });

  it('uses the constructor time limit when the call gives none', async () => {
    const link = fakeBridge(open, ['silent=status'], { timeoutMs: 100 });
    await assert.rejects(link.status(), { code: 'ERR_CARETLINK_TIMEOUT' });
  });

  it('rejects a reply whose result is not an object', async () => {
    const link = fakeBridge(open, ['bad-result']);
    await assert.rejects(link.status(), { code: 'ERR_CARETLINK_BAD_REPLY' });
  });
});

describe('caretlink refuses lines the bridge would drop', () => {
  const open = trackedClients();

  // The empty payload measures the line's overhead; the filled one (same one-digit id length)
  // lands exactly on the requested size.
  async function sendLineOf(link, method, bytes, payload) {
    const overhead = (await link[method](payload(''))).bytes;
    return link[method](payload('A'.repeat(bytes - overhead)));
  }

  const cases = [
    { method: 'paste', payload: (text) => ({ text }), limit: 100000 },
    { method: 'pasteMedia', payload: (data) => ({ kind: 'image', data }), limit: 16777216 },
    { method: 'pasteManual', payload: (text) => ({ expectedPid: 7, kind: 'text', text }), limit: 16777216 },
  ];
  for (const { method, payload, limit } of cases) {
    it(`${method}: sends a line of exactly ${limit} bytes and refuses one byte more`, async () => {
      const link = fakeBridge(open);
      assert.equal((await sendLineOf(link, method, limit, payload)).bytes, limit);
      await assert.rejects(sendLineOf(link, method, limit + 1, payload),
        { name: 'RangeError', code: 'ERR_CARETLINK_REQUEST_TOO_LARGE', limit, bytes: limit + 1 });
      assert.equal((await link.status()).echo.command, 'status', 'the client stays usable');
    });
  }

  it('measures UTF-8 bytes, not characters', async () => {
    const link = fakeBridge(open);
    await assert.rejects(link.paste({ text: '字'.repeat(34000) }), { code: 'ERR_CARETLINK_REQUEST_TOO_LARGE' });
  });
});

describe('caretlink refuses caller mistakes before sending anything', () => {
  const open = trackedClients();

  const mistakes = [
    ['configure without options', (link) => link.configure(), TypeError],
    ['hostPid as a string', (link) => link.configure({ hostPid: '12' }), TypeError],
    ['hostPid of zero', (link) => link.configure({ hostPid: 0 }), RangeError],
    ['allowedPids holding a string', (link) => link.configure({ hostPid: 1, allowedPids: ['2'] }), TypeError],
    ['allowClipboardFallback as a string', (link) => link.configure({ hostPid: 1, allowClipboardFallback: 'false' }), TypeError],
    ['paste text as a number', (link) => link.paste({ text: 5 }), TypeError],
    ['paste with both token and focusedInputId', (link) => link.paste({ text: 'a', token: 't', focusedInputId: 'f' }), TypeError],
    ['pasteMedia of kind text', (link) => link.pasteMedia({ kind: 'text', text: 'a' }), TypeError],
    ['pasteMedia urls as a string', (link) => link.pasteMedia({ kind: 'files', urls: 'file:///tmp' }), TypeError],
    ['pasteMedia image data as a number', (link) => link.pasteMedia({ kind: 'image', data: 42 }), TypeError],
    ['pasteManual expectedPid as a string', (link) => link.pasteManual({ expectedPid: '7', kind: 'text', text: 'a' }), TypeError],
    ['pasteManual without kind', (link) => link.pasteManual({ expectedPid: 7 }), TypeError],
    ['a negative time limit', (link) => link.status({ timeoutMs: -1 }), TypeError],
    ['request fields naming the id', (link) => link.request('status', { id: 3 }), TypeError],
  ];

  it('rejects each at the call, consuming no request id', async () => {
    const link = fakeBridge(open);
    for (const [name, call, kind] of mistakes) {
      const pending = call(link);
      assert.ok(pending instanceof Promise, `${name}: returns a promise rather than throwing`);
      await assert.rejects(pending, kind, name);
    }
    assert.equal((await link.status()).echo.id, 1);
  });

  it('puts image bytes on the wire as base64 and leaves unset keys out', async () => {
    const link = fakeBridge(open);
    const { echo } = await link.pasteMedia({ kind: 'image', data: Buffer.from([0x89, 0x50, 0x4e, 0x47]) });
    assert.deepEqual(echo, { id: 1, command: 'paste-media', kind: 'image', data: 'iVBORw==' });
  });
});
