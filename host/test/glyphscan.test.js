'use strict';

// glyphscan is re-exported but loaded only on first use, so a host without the addon still
// gets caretlink and glossbridge.
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { describe, it } = require('node:test');

const host = require('..');
const { buildDirectory } = require('../testing/helpers');

const addonBuilt = fs.existsSync(path.join(buildDirectory, 'glyphscan', 'glyphscan.node'));

describe('glyphscan re-exports', () => {
  it('are not loaded by requiring the package', () => {
    const loaded = execFileSync(process.execPath, ['-e', `
      require(${JSON.stringify(path.join(__dirname, '..'))});
      process.stdout.write(String(Object.keys(require.cache).some((file) => file.includes('glyphscan${path.sep}index.js'))));
    `], { encoding: 'utf8' });
    assert.equal(loaded, 'false');
  });

  it('throw a clear error at the call when the module cannot be loaded', () => {
    assert.throws(() => host.loadGlyphscan('/nonexistent/glyphscan'),
      { code: 'ERR_GLYPHSCAN_UNAVAILABLE', message: /text recognition is not available.*\/nonexistent\/glyphscan/ });
  });

  it('reach the module when it is built', { skip: !addonBuilt && 'the glyphscan addon is not built' }, async () => {
    assert.throws(() => host.recognizeBuffer('not bytes'), TypeError);
    const result = await host.recognizeBatchFromBuffer([Buffer.from('not an image')]);
    assert.deepEqual(result, [{ text: null, confidence: 0, observations: [] }]);
  });
});
