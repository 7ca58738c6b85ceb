'use strict';

// The programs are found in the repository's build tree next to this package, never through
// the environment: a host that ships them elsewhere passes explicit paths.
const path = require('node:path');

const repositoryRoot = path.join(__dirname, '..', '..');
const buildDirectory = path.join(repositoryRoot, 'build');

module.exports = {
  caretlinkPath: path.join(buildDirectory, 'caretlink', 'caretlink'),
  glossbridgePath: path.join(buildDirectory, 'glossbridge', 'glossbridge'),
  glyphscanModulePath: path.join(repositoryRoot, 'glyphscan'),
};
