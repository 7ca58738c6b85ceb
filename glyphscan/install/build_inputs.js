'use strict';

// Answers binding.gyp's questions at configure time, one per argument:
//   sources           the .cpp files to compile, one per line, relative to the package
//   model-directory   the folder of the system's Tesseract models, compiled into the module
const { findModelDirectory } = require('./prerequisites');
const { moduleSources, bundledCommonSources } = require('./package_sources');

const answers = {
  sources: () => [...moduleSources(), ...bundledCommonSources()].join('\n'),
  'model-directory': () => findModelDirectory(),
};

const answer = answers[process.argv[2]];
const value = answer && answer();
if (!value) {
  console.error(`glyphscan: build_inputs.js cannot answer ${JSON.stringify(process.argv[2])}`);
  process.exit(1);
}
process.stdout.write(value);
