'use strict';

// The npm package around the module: what its install step says on a system that cannot build
// it, what index.js says when the addon cannot be loaded, and that the package's own build
// compiles what the project's build compiles. The pack-and-install run itself is
// scripts/test-glyphscan-package.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const { checkPrerequisites, describeMissing } = require('../install/prerequisites');
const { moduleSources } = require('../install/package_sources');
const { tempPath } = require('../testing/fixtures');

const packageRoot = path.join(__dirname, '..');
const repositoryRoot = path.join(packageRoot, '..');

function emptyFolder(name) {
  const folder = tempPath(name);
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

function modelFolder(name, models) {
  const folder = emptyFolder(name);
  for (const model of models) fs.writeFileSync(path.join(folder, `${model}.traineddata`), '');
  return folder;
}

test('the install check names the Debian package of each missing piece', async (t) => {
  const bothModels = [modelFolder('models-both', ['eng', 'chi_sim'])];
  const cases = [
    ['a complete system', {}, bothModels, [], []],
    ['no compiler, make, Python or pkg-config on PATH',
      { PATH: emptyFolder('empty-path') }, bothModels,
      ['build-essential', 'build-essential', 'python3', 'pkg-config'], []],
    ['no Tesseract or Leptonica development files',
      { PKG_CONFIG_LIBDIR: emptyFolder('empty-pkgconfig'), PKG_CONFIG_PATH: '' }, bothModels,
      ['libtesseract-dev', 'libleptonica-dev'], []],
    ['no models at all', {}, [emptyFolder('models-none')],
      ['tesseract-ocr-eng'], ['tesseract-ocr-chi-sim']],
    ['the English model only', {}, [modelFolder('models-eng', ['eng'])], [],
      ['tesseract-ocr-chi-sim']],
  ];
  for (const [name, env, modelDirectories, missing, optional] of cases) {
    await t.test(name, () => {
      const found = checkPrerequisites({ env: { ...process.env, ...env }, modelDirectories });
      assert.deepEqual(found.missing.map((item) => item.debianPackage), missing);
      assert.deepEqual(found.optional.map((item) => item.debianPackage), optional);
    });
  }
});

test('the message for missing pieces ends with one install command naming each package once', () => {
  const message = describeMissing([
    { what: 'a C++ compiler', debianPackage: 'build-essential' },
    { what: 'make', debianPackage: 'build-essential' },
    { what: 'Tesseract 5 development files', debianPackage: 'libtesseract-dev' },
  ]);
  assert.match(message, /- a C\+\+ compiler \(Debian package build-essential\)/);
  assert.match(message, /sudo apt-get install build-essential libtesseract-dev$/);
});

test('the install step stops with that message before building anything', () => {
  const run = spawnSync(process.execPath, [path.join(packageRoot, 'install', 'build.js')], {
    env: { ...process.env, PKG_CONFIG_LIBDIR: emptyFolder('no-pkgconfig'), PKG_CONFIG_PATH: '' },
    encoding: 'utf8',
  });
  assert.equal(run.status, 1);
  assert.match(run.stderr, /cannot build the native addon/);
  assert.match(run.stderr, /apt-get install libtesseract-dev libleptonica-dev/);
  assert.doesNotMatch(run.stdout, /gyp/, 'node-gyp never started');
});

test('index.js says why the addon cannot be loaded and how to fix it', async (t) => {
  const cases = [
    ['no addon anywhere', null, [/It is not built/, /--ignore-scripts/]],
    ['a file that is no addon', 'not a shared object',
      [/build\/Release\/glyphscan\.node:\n {2}\S/, /shared library it links is missing/]],
  ];
  for (const [name, addonContent, expected] of cases) {
    await t.test(name, () => {
      // A copy of the package with nothing of the repository's build around it.
      const copy = path.join(emptyFolder(`load-${name.replace(/\W+/g, '-')}`), 'glyphscan');
      fs.mkdirSync(path.join(copy, 'build', 'Release'), { recursive: true });
      fs.copyFileSync(path.join(packageRoot, 'index.js'), path.join(copy, 'index.js'));
      if (addonContent !== null) {
        fs.writeFileSync(path.join(copy, 'build', 'Release', 'glyphscan.node'), addonContent);
      }
      assert.throws(() => require(copy), (error) => {
        for (const pattern of [...expected, /^glyphscan: could not load the native addon/,
          /Fix: sudo apt-get install libtesseract-dev/, /npm rebuild glyphscan/]) {
          assert.match(error.message, pattern);
        }
        return true;
      });
    });
  }
});

test('the package build compiles the sources the project build compiles', (t) => {
  const compileCommands = path.join(repositoryRoot, 'build', 'compile_commands.json');
  if (!fs.existsSync(compileCommands)) {
    t.skip('the project is not configured (no build/compile_commands.json)');
    return;
  }
  const library = path.join(packageRoot, 'lib') + path.sep;
  const projectSources = JSON.parse(fs.readFileSync(compileCommands, 'utf8'))
    .map((entry) => path.resolve(entry.directory, entry.file))
    .filter((file) => file.startsWith(library) && !file.includes(`${path.sep}tests${path.sep}`))
    .map((file) => path.relative(packageRoot, file).split(path.sep).join('/'));
  assert.deepEqual([...new Set(projectSources)].sort(), moduleSources().sort());
});

test('the package carries the project\'s version', (t) => {
  const cmake = fs.readFileSync(path.join(repositoryRoot, 'CMakeLists.txt'), 'utf8');
  const declared = cmake.match(/project\s*\([^)]*\bVERSION\s+([\d.]+)/);
  if (!declared) {
    t.skip('the project declares no version');
    return;
  }
  const { version } = JSON.parse(fs.readFileSync(path.join(packageRoot, 'package.json'), 'utf8'));
  assert.equal(version, declared[1]);
});
