'use strict';

// glyphscan is a native addon that may be absent (not built, or built for another Node). It is
// loaded on first use so that the rest of this package works without it, and a missing addon
// becomes a clear error at the call that needs it.
const { glyphscanModulePath } = require('./default_paths');
const { makeError } = require('./errors');

const loaded = new Map();

function loadGlyphscan(modulePath = glyphscanModulePath) {
  if (typeof modulePath !== 'string' || modulePath === '') {
    throw makeError(TypeError, 'ERR_INVALID_ARG_TYPE', 'glyphscan: modulePath must be a non-empty string');
  }
  if (!loaded.has(modulePath)) {
    try {
      loaded.set(modulePath, require(modulePath));
    } catch (cause) {
      throw makeError(Error, 'ERR_GLYPHSCAN_UNAVAILABLE',
        `glyphscan: text recognition is not available: the module at ${modulePath} could not be ` +
        `loaded (${cause.message})`, { cause });
    }
  }
  return loaded.get(modulePath);
}

// Same signatures as the module's own functions; argument errors are the module's.
module.exports = {
  loadGlyphscan,
  recognize: (...args) => loadGlyphscan().recognize(...args),
  recognizeBuffer: (...args) => loadGlyphscan().recognizeBuffer(...args),
  recognizeBatch: (...args) => loadGlyphscan().recognizeBatch(...args),
  recognizeBatchFromBuffer: (...args) => loadGlyphscan().recognizeBatchFromBuffer(...args),
};
