'use strict';

// Loads the compiled addon: the package's own build (build/Release/, made when the package is
// installed) or the repository's CMake build (build/glyphscan/ at the repository root).
const path = require('node:path');

const candidates = [
  path.join(__dirname, 'build', 'Release', 'glyphscan.node'),
  path.join(__dirname, '..', 'build', 'glyphscan', 'glyphscan.node'),
];

function loadFailure(failures) {
  const found = failures.filter(({ error }) => error.code !== 'MODULE_NOT_FOUND');
  const lines = ['glyphscan: could not load the native addon.'];
  if (found.length === 0) {
    lines.push(`It is not built: nothing at\n  ${candidates.join('\n  ')}`,
      'Likely causes:',
      '- the package was installed with --ignore-scripts, or its install step failed;',
      '- in a checkout of the repository, the project has not been built yet.');
  } else {
    lines.push(...found.map(({ candidate, error }) => `${candidate}:\n  ${error.message}`),
      'Likely causes:',
      '- a shared library it links is missing (libtesseract5, liblept5, libgomp1);',
      `- it was built on another system or for another processor (this is ${process.platform}-` +
        `${process.arch}), e.g. a node_modules folder copied between machines.`);
  }
  lines.push('Fix: sudo apt-get install libtesseract-dev libleptonica-dev tesseract-ocr-eng ' +
      'build-essential python3 pkg-config',
    '     then "npm rebuild glyphscan" in the project that uses it (or scripts/setup in the ' +
      'repository).');
  return new Error(lines.join('\n'), { cause: found.length > 0 ? found[0].error : undefined });
}

function loadAddon() {
  const failures = [];
  for (const candidate of candidates) {
    try {
      return require(candidate);
    } catch (error) {
      failures.push({ candidate, error });
    }
  }
  throw loadFailure(failures);
}

module.exports = loadAddon();
