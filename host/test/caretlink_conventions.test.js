'use strict';

// What Node users expect of a child-process client: calls that an AbortSignal stops, a client
// that does not keep Node alive once unreferenced, async disposal, and a restarted bridge that
// gets the last configuration back. Mostly against the real bridge on a simulated desktop
// ("Editor", pid 4242, frontmost); a fake bridge where only it can stay silent.
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const path = require('node:path');
const { describe, it } = require('node:test');
const { promisify } = require('node:util');

const { CaretLink } = require('..');
const { trackedClients, fakeBridge, buildDirectory, processIsGone } = require('../testing/helpers');

const simBridgePath = path.join(buildDirectory, 'caretlink', 'caretlink_sim_bridge');
const simBridge = { path: simBridgePath, args: ['editor'] };

function isAbortError(error) {
  assert.equal(error.name, 'AbortError');
  assert.equal(error.code, 'ABORT_ERR');
  return true;
}

describe('caretlink calls take an AbortSignal', () => {
  const open = trackedClients();

  it('rejects at once for a signal that is already aborted, sending nothing', async () => {
    const link = open(simBridge);
    const reason = new Error('the user went away');
    await assert.rejects(link.paste({ text: 'x' }, { signal: AbortSignal.abort(reason) }), (error) => {
      isAbortError(error);
      assert.equal(error.cause, reason);
      return true;
    });
    // Nothing reached the bridge: it is still unconfigured and answers as such.
    assert.deepEqual(await link.paste({ text: 'x' }), { ok: false, code: 'INVALID_REQUEST' });
  });

  it('rejects a request in flight and drops its reply when it comes', async () => {
    const link = open(simBridge);
    const controller = new AbortController();
    const aborted = link.status({ signal: controller.signal });
    controller.abort();
    await assert.rejects(aborted, isAbortError);
    // Replies come in order: once the next one is here, the aborted one has arrived and been
    // dropped, and the client goes on matching replies to their own requests.
    assert.equal(typeof (await link.status()).clipboardRevision, 'number');
    assert.deepEqual(await link.paste({ text: 'x' }), { ok: false, code: 'INVALID_REQUEST' });
  });

  it('stops waiting for a reply that would never come, long before the time limit', async () => {
    const link = fakeBridge(open, ['silent=observe'], { timeoutMs: 600000 });
    const controller = new AbortController();
    const waiting = link.observe({ signal: controller.signal });
    assert.equal((await link.status()).echo.id, 2);
    controller.abort();
    await assert.rejects(waiting, { name: 'AbortError', message: /"observe" \(id 1\) was aborted/ });
  });

  it('refuses a signal that is not an AbortSignal', async () => {
    const link = fakeBridge(open);
    await assert.rejects(link.status({ signal: { aborted: true } }), TypeError);
  });
});

describe('caretlink unref() and ref()', () => {
  it('hold the event loop only while needed, and let a script that never closes a client end', async () => {
    // A fresh Node process, so that only this client's handles count.
    const script = `
      const { CaretLink } = require(${JSON.stringify(path.join(__dirname, '..'))});
      const holding = () => process.getActiveResourcesInfo()
        .filter((kind) => kind === 'ProcessWrap' || kind === 'PipeWrap').length;
      const stages = { before: holding() };
      const link = new CaretLink(${JSON.stringify(simBridge)});
      stages.open = holding();
      link.unref();
      stages.idle = holding();
      const reply = link.status();
      stages.inFlight = holding();
      const answered = reply.then((result) => {
        stages.answered = holding();
        link.ref();
        stages.referenced = holding();
        link.unref();
        return typeof result.clipboardRevision;
      });
      // A close in progress is seen through even for an unreferenced client.
      answered.then((revision) => new CaretLink(${JSON.stringify(simBridge)}).unref().close()
        .then(() => console.log(JSON.stringify({ stages, pid: link.pid, revision, closed: true }))));
    `;
    // A client that kept the loop alive would make this run until the time limit kills it.
    const { stdout } = await promisify(execFile)(process.execPath, ['-e', script], { timeout: 60000 });
    const { stages, pid, revision, closed } = JSON.parse(stdout);
    assert.equal(revision, 'number', 'the reply arrived although the client was unreferenced');
    assert.equal(closed, true);
    const { before } = stages;
    assert.ok(stages.open > before, 'a new client holds the event loop');
    assert.equal(stages.idle, before, 'an idle unreferenced client does not');
    assert.ok(stages.inFlight > before, 'a request in flight does');
    assert.equal(stages.answered, before, 'and lets go once it is answered');
    assert.ok(stages.referenced > before, 'ref() holds it again');
    // The bridge sees its input end with the script and exits by itself.
    for (let waited = 0; !processIsGone(pid) && waited < 20000; waited += 50) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(processIsGone(pid));
  });
});

describe('caretlink async disposal', () => {
  it('closes the bridge like close()', { skip: typeof Symbol.asyncDispose !== 'symbol' && 'no Symbol.asyncDispose' }, async () => {
    const link = new CaretLink(simBridge);
    await link.status();
    const { pid } = link;
    await link[Symbol.asyncDispose]();
    assert.equal(link.closed, true);
    assert.ok(processIsGone(pid));
  });
});

describe('caretlink restarts a killed bridge', () => {
  const open = trackedClients();
  const cases = [
    ['configured again with replayConfigure', { replayConfigure: true }, 'NO_TARGET'],
    ['unconfigured by default', {}, 'INVALID_REQUEST'],
  ];
  for (const [name, options, codeAfterRestart] of cases) {
    it(name, async () => {
      const link = open({ ...simBridge, ...options });
      await link.configure({ hostPid: process.pid });
      assert.deepEqual(await link.paste({ text: 'x' }), { ok: false, code: 'NO_TARGET' }, 'configured');
      const reconfigured = [];
      link.on('reconfigured', (outcome) => reconfigured.push(outcome));
      // A request sent from the listener reaches the new bridge after the replayed configure.
      const afterRestart = new Promise((resolve) => {
        link.once('restart', (report) => resolve({ report, reply: link.paste({ text: 'x' }) }));
      });
      process.kill(link.pid, 'SIGKILL');
      const { report, reply } = await afterRestart;
      assert.equal(report.signal, 'SIGKILL');
      assert.equal(report.configureReplayed, options.replayConfigure === true);
      assert.deepEqual(await reply, { ok: false, code: codeAfterRestart });
      if (options.replayConfigure) {
        assert.equal(reconfigured.length, 1);
        assert.equal(typeof reconfigured[0].reply.trusted, 'boolean');
      } else {
        assert.deepEqual(reconfigured, []);
      }
    });
  }

});
