'use strict';

// The bridge process's life as the client manages it: restart after a crash, giving up on a
// bridge that keeps dying, closing, and a program that is not there.
const assert = require('node:assert/strict');
const { describe, it } = require('node:test');

const { CaretLink } = require('..');
const { trackedClients, fakeBridge, processIsGone, nextEvent } = require('../testing/helpers');

describe('caretlink restarts a bridge that exits unexpectedly', () => {
  const open = trackedClients();

  it('rejects the requests in flight, starts a new bridge and reports it', async () => {
    const link = fakeBridge(open, ['crash=observe']);
    await link.status();
    const firstPid = link.pid;
    const restarted = nextEvent(link, 'restart');
    await assert.rejects(link.observe(), { code: 'ERR_CARETLINK_EXITED', message: /status 3/ });
    const report = await restarted;
    assert.deepEqual({ code: report.code, restarts: report.restarts }, { code: 3, restarts: 1 });
    assert.equal(report.pid, link.pid);
    assert.notEqual(link.pid, firstPid);
    assert.ok(processIsGone(firstPid));
    assert.equal((await link.status()).echo.command, 'status');
  });

  it('gives up on a bridge that dies at every start, and says so at every later call', async () => {
    const link = fakeBridge(open, ['exit-at-start'], { maxRestarts: 2 });
    const restarts = [];
    link.on('restart', (report) => restarts.push(report.restarts));
    const failed = nextEvent(link, 'failed');
    await assert.rejects(link.status(), { code: 'ERR_CARETLINK_EXITED' });
    assert.match((await failed).message, /restarted 2 times/);
    assert.deepEqual(restarts, [1, 2]);
    assert.equal(link.pid, undefined);
    await assert.rejects(link.status(), { code: 'ERR_CARETLINK_FAILED' });
  });
});

describe('caretlink close', () => {
  const open = trackedClients();

  it('ends the bridge with SIGTERM, fails what was waiting, and refuses later calls', async () => {
    const link = fakeBridge(open, ['silent=observe']);
    await link.status();
    const pid = link.pid;
    const waiting = link.observe();
    const restarted = [];
    link.on('restart', () => restarted.push(true));
    const closing = link.close();
    assert.equal(link.close(), closing, 'closing twice is one close');
    await assert.rejects(waiting, { code: 'ERR_CARETLINK_CLOSED' });
    await closing;
    assert.ok(processIsGone(pid));
    assert.deepEqual(restarted, [], 'an ordered exit is not a crash');
    assert.equal(link.closed, true);
    await assert.rejects(link.status(), { code: 'ERR_CARETLINK_CLOSED' });
  });

  it('kills a bridge that ignores SIGTERM', async () => {
    const link = fakeBridge(open, ['ignore-sigterm']);
    await link.status();
    const pid = link.pid;
    await link.close({ killAfterMs: 200 });
    assert.ok(processIsGone(pid));
  });
});

describe('caretlink construction', () => {
  it('throws at once when the program is missing', () => {
    assert.throws(() => new CaretLink({ path: '/nonexistent/caretlink' }),
      { code: 'ERR_CARETLINK_NOT_FOUND', message: /\/nonexistent\/caretlink/ });
  });

  it('refuses options of the wrong type', () => {
    for (const options of [{ path: 42 }, { timeoutMs: '5' }, { args: '--x' }, { args: ['--watch-keyboard'] },
      { replayConfigure: 'yes' }]) {
      assert.throws(() => new CaretLink(options), TypeError, JSON.stringify(options));
    }
  });
});
