'use strict';

// glyphscan is a native addon that may be absent (not installed, not built, or built for
// another system). It is loaded on first use so that the rest of this package works without
// it, and a missing addon becomes a clear error at the call that needs it.
//
// Without an explicit path it is the optional peer dependency: the glyphscan package that the
// application installed beside this one; failing that, the glyphscan folder of the repository
// when this package is used from a checkout.
const path = require('node:path');

const { makeError } = require('./errors');

const repositoryModulePath = path.join(__dirname, '..', '..', 'glyphscan');

const loaded = new Map();

function unavailable(where, cause) {
  return makeError(Error, 'ERR_GLYPHSCAN_UNAVAILABLE',
    `glyphscan: text recognition is not available: ${where} (${cause.message})`, { cause });
}

function requireOnce(modulePath) {
  if (!loaded.has(modulePath)) loaded.set(modulePath, require(modulePath));
  return loaded.get(modulePath);
}

// The peer package, or undefined when none is installed. A peer that is there but fails to
// load is reported as such: falling back to another copy would hide that failure.
function installedPeer() {
  let entry;
  try {
    entry = require.resolve('glyphscan');
  } catch {
    return undefined;
  }
  try {
    return requireOnce(entry);
  } catch (cause) {
    throw unavailable(`the installed glyphscan package (${path.dirname(entry)}) could not be loaded`, cause);
  }
}

function loadGlyphscan(modulePath) {
  if (modulePath !== undefined && (typeof modulePath !== 'string' || modulePath === '')) {
    throw makeError(TypeError, 'ERR_INVALID_ARG_TYPE', 'glyphscan: modulePath must be a non-empty string');
  }
  if (modulePath === undefined) {
    const peer = installedPeer();
    if (peer) return peer;
  }
  const target = modulePath === undefined ? repositoryModulePath : modulePath;
  try {
    return requireOnce(target);
  } catch (cause) {
    const where = modulePath === undefined
      ? `no glyphscan package is installed beside this one (npm install glyphscan), and the ` +
        `module at ${target} could not be loaded`
      : `the module at ${target} could not be loaded`;
    throw unavailable(where, cause);
  }
}

// Same signatures as the module's own functions; argument errors are the module's.
module.exports = {
  loadGlyphscan,
  recognize: (...args) => loadGlyphscan().recognize(...args),
  recognizeBuffer: (...args) => loadGlyphscan().recognizeBuffer(...args),
  recognizeBatch: (...args) => loadGlyphscan().recognizeBatch(...args),
  recognizeBatchFromBuffer: (...args) => loadGlyphscan().recognizeBatchFromBuffer(...args),
};
