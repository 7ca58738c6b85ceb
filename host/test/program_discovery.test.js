'use strict';

// Where the package finds the programs and glyphscan when the caller names no path: in the
// installation it belongs to, in the repository's build tree, on PATH, and glyphscan as the
// package installed beside it.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, describe, it } = require('node:test');

const host = require('..');
const { buildDirectory } = require('../testing/helpers');

const packageDirectory = path.join(__dirname, '..');
const testing = path.join(packageDirectory, 'testing');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'host-discovery-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

function executable(file, target = path.join(testing, 'fake_bridge.js')) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.symlinkSync(target, file);
  return file;
}

// A copy of this package installed as <prefix>/lib/node_modules/host, with whatever else the
// prefix holds.
function installedCopy(prefix) {
  const copy = path.join(prefix, 'lib', 'node_modules', 'host');
  fs.mkdirSync(copy, { recursive: true });
  for (const entry of ['index.js', 'package.json', 'lib']) {
    fs.cpSync(path.join(packageDirectory, entry), path.join(copy, entry), { recursive: true });
  }
  return copy;
}

describe('findProgram', () => {
  const { findProgram } = host;
  const prefix = path.join(scratch, 'prefix');
  const copy = installedCopy(prefix);
  const installed = executable(path.join(prefix, 'bin', 'caretlink'));
  const onPath = executable(path.join(scratch, 'path-a', 'caretlink'));
  const notExecutable = path.join(scratch, 'path-b', 'caretlink');
  fs.mkdirSync(path.dirname(notExecutable));
  fs.writeFileSync(notExecutable, '');
  const checkout = path.join(scratch, 'checkout');
  const built = executable(path.join(checkout, 'build', 'caretlink', 'caretlink'));
  const pathOf = (...folders) => ({ PATH: folders.join(path.delimiter) });
  const find = require(path.join(copy, 'lib', 'find_program')).findProgram;

  const cases = [
    ['the installation the package sits in comes first',
      () => find('caretlink', { env: pathOf(path.dirname(onPath)) }), installed],
    ['then the repository build tree',
      () => findProgram('caretlink', { env: pathOf(path.dirname(onPath)), directory: path.join(checkout, 'host') }), built],
    ['then PATH, skipping files that are not executable',
      () => findProgram('caretlink', { env: pathOf(path.dirname(notExecutable), path.dirname(onPath)),
        directory: path.join(scratch, 'elsewhere', 'host') }), onPath],
    ['this repository\'s own build', () => findProgram('glossbridge'),
      path.join(buildDirectory, 'glossbridge', 'glossbridge')],
  ];
  for (const [name, search, expected] of cases) {
    it(name, () => {
      assert.equal(search(), expected);
    });
  }

  it('never searches a relative PATH entry, and says where it looked', () => {
    const relative = path.relative(process.cwd(), path.dirname(onPath));
    assert.throws(() => findProgram('caretlink', { env: pathOf(relative, ''), directory: path.join(scratch, 'elsewhere', 'host') }),
      (error) => {
        assert.equal(error.code, 'ERR_CARETLINK_NOT_FOUND');
        assert.deepEqual(error.looked, [path.join(scratch, 'elsewhere', 'build', 'caretlink', 'caretlink')]);
        assert.match(error.message, /looked for it at\n {2}\S+elsewhere/);
        return true;
      });
  });
});

describe('an installed copy of the package', () => {
  const prefix = path.join(scratch, 'installed');
  const copy = installedCopy(prefix);
  executable(path.join(prefix, 'bin', 'caretlink'));
  executable(path.join(prefix, 'bin', 'glossbridge'), path.join(testing, 'fake_glossbridge.js'));
  const peer = path.join(prefix, 'lib', 'node_modules', 'glyphscan');
  fs.mkdirSync(peer);
  fs.writeFileSync(path.join(peer, 'index.js'), 'module.exports = { recognize: async () => "peer" };');
  const installedHost = require(copy);

  it('runs the programs of its installation', async () => {
    const link = new installedHost.CaretLink();
    try {
      assert.equal(link.path, path.join(prefix, 'bin', 'caretlink'));
      assert.equal((await link.status()).echo.command, 'status', 'the fake bridge answered');
    } finally {
      await link.close();
    }
    assert.deepEqual(await installedHost.translate('from the prefix'),
      { supported: true, available: true, text: 'from the prefix' });
  });

  it('loads the glyphscan package installed beside it', async () => {
    assert.equal(await installedHost.recognize('any.png'), 'peer');
  });

  it('reports a glyphscan beside it that fails to load, rather than loading another', () => {
    const brokenPrefix = path.join(scratch, 'broken');
    const brokenCopy = installedCopy(brokenPrefix);
    const brokenPeer = path.join(brokenPrefix, 'lib', 'node_modules', 'glyphscan');
    fs.mkdirSync(brokenPeer);
    fs.writeFileSync(path.join(brokenPeer, 'index.js'), 'throw new Error("no addon here");');
    assert.throws(() => require(brokenCopy).loadGlyphscan(), {
      code: 'ERR_GLYPHSCAN_UNAVAILABLE',
      message: /the installed glyphscan package \(.*broken.*\) could not be loaded \(no addon here\)/,
    });
  });
});
