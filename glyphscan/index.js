'use strict';

// Loads the compiled addon. The project's CMake build writes it to build/glyphscan/glyphscan.node
// at the repository root; a build made inside this package may place it in build/Release/.
const path = require('node:path');

const candidates = [
  path.join(__dirname, 'build', 'Release', 'glyphscan.node'),
  path.join(__dirname, '..', 'build', 'glyphscan', 'glyphscan.node'),
];

function loadAddon() {
  const failures = [];
  for (const candidate of candidates) {
    try {
      return require(candidate);
    } catch (error) {
      if (error.code !== 'MODULE_NOT_FOUND') {
        failures.push(`${candidate}: ${error.message}`);
      }
    }
  }
  const reasons = failures.length > 0
    ? `It was found but could not be loaded:\n  ${failures.join('\n  ')}\n` +
      'Likely causes: a build for another Node.js or system, or missing libtesseract5 / ' +
      'liblept5 shared libraries.'
    : `It was looked for at:\n  ${candidates.join('\n  ')}`;
  throw new Error(
    `glyphscan: the native addon is not available. ${reasons}\n` +
    'Fix: build it from the repository root with scripts/setup (or cmake --build build).');
}

module.exports = loadAddon();
