'use strict';

// What the addon's build needs from the system, each with the Debian package that provides it,
// so that an install on a machine without them ends with one message a person can act on
// instead of a compiler's or node-gyp's first error.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

// Where Debian (and a source install of Tesseract) put the recognition models. The module is
// built with the directory it found compiled in, so no environment variable decides at run time
// which models it loads.
const MODEL_DIRECTORIES = [
  '/usr/share/tesseract-ocr/5/tessdata',
  '/usr/share/tesseract-ocr/4.00/tessdata',
  '/usr/share/tessdata',
  '/usr/local/share/tessdata',
];

function runs(command, args, env) {
  const run = spawnSync(command, args, { env, stdio: 'ignore' });
  return !run.error && run.status === 0;
}

function findModelDirectory(directories = MODEL_DIRECTORIES, model = 'eng') {
  return directories.find((directory) =>
    fs.existsSync(path.join(directory, `${model}.traineddata`)));
}

// The Node.js that runs the install brings its own headers (include/node beside its bin/):
// building against them needs no download. A nodedir set for npm by the user wins.
function nodeHeadersPrefix({ env = process.env, execPath = process.execPath } = {}) {
  const candidates = env.npm_config_nodedir ? [env.npm_config_nodedir] : [];
  for (const executable of new Set([execPath, fs.realpathSync(execPath)])) {
    candidates.push(path.resolve(path.dirname(executable), '..'));
  }
  return candidates.find((prefix) =>
    fs.existsSync(path.join(prefix, 'include', 'node', 'node_api.h')));
}

/**
 * @returns {{ missing: {what: string, debianPackage: string}[],
 *             optional: {what: string, debianPackage: string}[] }}
 *          `missing` stops the build; `optional` only limits what the module can read.
 */
function checkPrerequisites({ env = process.env, modelDirectories = MODEL_DIRECTORIES,
  execPath = process.execPath } = {}) {
  const missing = [];
  const need = (present, what, debianPackage) => {
    if (!present) missing.push({ what, debianPackage });
  };
  need(runs(env.CXX || 'c++', ['--version'], env), 'a C++ compiler', 'build-essential');
  need(runs('make', ['--version'], env), 'make', 'build-essential');
  need(runs(env.PYTHON || 'python3', ['--version'], env), 'Python 3 (for node-gyp)', 'python3');
  const pkgConfig = runs('pkg-config', ['--version'], env);
  need(pkgConfig, 'pkg-config', 'pkg-config');
  if (pkgConfig) {
    need(runs('pkg-config', ['--exists', 'tesseract >= 5'], env), 'Tesseract 5 development files',
      'libtesseract-dev');
    need(runs('pkg-config', ['--exists', 'lept'], env), 'Leptonica development files',
      'libleptonica-dev');
  }
  need(findModelDirectory(modelDirectories, 'eng'), 'the English recognition model',
    'tesseract-ocr-eng');
  need(nodeHeadersPrefix({ env, execPath }), `the headers of this Node.js (${execPath})`,
    'libnode-dev');

  const optional = [];
  if (!findModelDirectory(modelDirectories, 'chi_sim')) {
    optional.push({ what: 'the Simplified Chinese recognition model', debianPackage: 'tesseract-ocr-chi-sim' });
  }
  return { missing, optional };
}

function installCommand(items) {
  return `sudo apt-get install ${[...new Set(items.map((item) => item.debianPackage))].join(' ')}`;
}

function describeMissing(missing) {
  return [
    'glyphscan: cannot build the native addon; this system lacks:',
    ...missing.map(({ what, debianPackage }) => `  - ${what} (Debian package ${debianPackage})`),
    'Install them, then install glyphscan again (or run "npm rebuild glyphscan"):',
    `  ${installCommand(missing)}`,
  ].join('\n');
}

function describeOptional(optional) {
  return optional.map(({ what, debianPackage }) =>
    `glyphscan: ${what} is not installed; recognition in that language will be refused ` +
    `until it is (${installCommand([{ debianPackage }])})`).join('\n');
}

module.exports = {
  MODEL_DIRECTORIES,
  findModelDirectory,
  nodeHeadersPrefix,
  checkPrerequisites,
  describeMissing,
  describeOptional,
};
