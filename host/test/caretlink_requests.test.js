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
