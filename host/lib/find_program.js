'use strict';

// Where the companion programs are found when the caller names no path, in this order:
//   1. the installation the package belongs to: installed as <prefix>/lib/node_modules/host
//      (as `npm install -g` and the project's own install lay packages out), the programs are
//      <prefix>/bin/<name>;
//   2. the repository's build tree, when the package is used from a checkout:
//      <repository>/build/<name>/<name>;
//   3. the directories of PATH, in order.
// Only absolute PATH entries are searched: an empty or relative entry would make the current
// directory decide which program runs.
const fs = require('node:fs');
const path = require('node:path');

const { makeError } = require('./errors');

const packageDirectory = path.join(__dirname, '..');
const PROGRAMS = new Set(['caretlink', 'glossbridge']);

function installedLocation(name, directory) {
  const parent = path.dirname(directory);
  if (path.basename(parent) !== 'node_modules' || path.basename(path.dirname(parent)) !== 'lib') {
    return [];
  }
  return [path.join(path.dirname(path.dirname(parent)), 'bin', name)];
}

function candidates(name, { env = process.env, directory = packageDirectory } = {}) {
  const searchPath = (env.PATH || '').split(path.delimiter).filter((entry) => path.isAbsolute(entry));
  return [
    ...installedLocation(name, directory),
    path.join(directory, '..', 'build', name, name),
    ...searchPath.map((entry) => path.join(entry, name)),
  ];
}

function isExecutableFile(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

/**
 * The first executable `name` found in the places above. Throws an Error with code
 * "ERR_CARETLINK_NOT_FOUND" or "ERR_GLOSSBRIDGE_NOT_FOUND" that lists where it looked.
 */
function findProgram(name, options = {}) {
  if (!PROGRAMS.has(name)) {
    throw makeError(TypeError, 'ERR_INVALID_ARG_TYPE', `findProgram: unknown program ${JSON.stringify(name)}`);
  }
  const looked = candidates(name, options);
  const found = looked.find(isExecutableFile);
  if (found) return found;
  throw makeError(Error, `ERR_${name.toUpperCase()}_NOT_FOUND`,
    `${name}: program not found; looked for it at\n  ${looked.join('\n  ')}\n` +
    'Install it (cmake --install or the Debian package), build it in the repository with ' +
    'scripts/setup, or pass { path }', { looked });
}

module.exports = { findProgram };
