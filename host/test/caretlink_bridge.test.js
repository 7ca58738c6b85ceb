'use strict';

// The typed methods against the real request loop on a simulated desktop: "Editor" (pid 4242)
// is frontmost with "world" selected in "hello world".
const assert = require('node:assert/strict');
const path = require('node:path');
const { describe, it } = require('node:test');

const { trackedClients, buildDirectory, processIsGone } = require('../testing/helpers');

const simBridgePath = path.join(buildDirectory, 'caretlink', 'caretlink_sim_bridge');
const EDITOR_PID = 4242;

function assertStatusReply(reply) {
  assert.equal(typeof reply.trusted, 'boolean');
  assert.equal(typeof reply.hasTarget, 'boolean');
  assert.ok(reply.appName === null || typeof reply.appName === 'string');
  assert.ok(Number.isInteger(reply.clipboardRevision));
  assert.equal('ok' in reply, false, 'a status reply never carries "ok"');
}

describe('caretlink against the bridge on a simulated desktop', () => {
  const open = trackedClients();
  const openEditor = () => open({ path: simBridgePath, args: ['editor'] });

  it('answers every command with its reply shape and codes', async () => {
    const link = openEditor();

    const before = await link.status();
    assertStatusReply(before);
    assert.deepEqual([before.hasTarget, before.appName], [false, null]);
    assert.deepEqual(await link.paste({ text: 'early' }), { ok: false, code: 'INVALID_REQUEST' },
      'nothing is delivered before configure');

    assertStatusReply(await link.configure({ hostPid: 1, allowClipboardFallback: true }));
    assertStatusReply(await link.permission());

    const observed = await link.observe();
    assertStatusReply(observed);
    assert.equal(observed.error, undefined);
    assert.equal(observed.manualPastePid, EDITOR_PID);
    const { selection } = observed;
    assert.deepEqual({ text: selection.text, pid: selection.pid, appName: selection.appName },
      { text: 'world', pid: EDITOR_PID, appName: 'Editor' });
    assert.match(selection.token, /^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$/);
    assert.equal(typeof selection.observedAt, 'number');
    assert.equal((await link.observe()).selection.token, selection.token, 'an unchanged selection keeps its token');

    const deliveries = [
      [() => link.paste({ text: 'planet', token: 'not the token' }), 'TARGET_CHANGED'],
      [() => link.paste({ text: '', token: selection.token }), 'INVALID_TEXT'],
      [() => link.pasteMedia({ kind: 'files', urls: ['file:///nonexistent/report.pdf'] }), 'INVALID_MEDIA'],
      [() => link.pasteManual({ expectedPid: EDITOR_PID + 1, kind: 'text', text: 'planet' }), 'TARGET_CHANGED'],
      [() => link.pasteManual({ expectedPid: EDITOR_PID, kind: 'text', text: '' }), 'INVALID_TEXT'],
    ];
    for (const [deliver, code] of deliveries) {
      assert.deepEqual(await deliver(), { ok: false, code });
    }

    const cleared = await link.clear();
    assert.deepEqual([cleared.hasTarget, cleared.appName], [false, null]);
    assert.deepEqual(await link.paste({ text: 'planet' }), { ok: false, code: 'NO_TARGET' });
  });

  it('agrees with the bridge on the line limit: a line of exactly 100,000 bytes is answered', async () => {
    const link = openEditor();
    const overhead = Buffer.byteLength(JSON.stringify({ id: 1, command: 'status', padding: '' }));
    const reply = await link.request('status', { padding: ' '.repeat(100000 - overhead) });
    assertStatusReply(reply);
  });

  it('ends the bridge on close', async () => {
    const link = openEditor();
    await link.status();
    const { pid } = link;
    await link.close();
    assert.ok(processIsGone(pid));
  });
});
