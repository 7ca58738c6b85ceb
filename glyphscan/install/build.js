'use strict';

// The package's install step: checks that the system can build the addon, then builds it with
// node-gyp against the headers of the Node.js running the install, so nothing but the package
// itself is downloaded (node-gyp would otherwise fetch a header tarball).
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const prerequisites = require('./prerequisites');
const { packageRoot } = require('./package_sources');
const { insideCheckout, bundleCommon } = require('./bundle_common');

function fail(message) {
  console.error(message);
  process.exit(1);
}

// npm hands its install scripts the node-gyp it ships with; next to node is where npm itself
// lives otherwise.
function nodeGypScript() {
  const candidates = [
    process.env.npm_config_node_gyp,
    path.join(path.dirname(process.execPath), '..', 'lib', 'node_modules', 'npm', 'node_modules',
      'node-gyp', 'bin', 'node-gyp.js'),
  ];
  return candidates.find((candidate) => candidate && fs.existsSync(candidate));
}

function main() {
  const { missing, optional } = prerequisites.checkPrerequisites();
  if (missing.length > 0) fail(prerequisites.describeMissing(missing));
  if (optional.length > 0) console.warn(prerequisites.describeOptional(optional));

  const nodeGyp = nodeGypScript();
  if (!nodeGyp) fail('glyphscan: node-gyp was not found; install glyphscan with npm, which ships it');
  if (insideCheckout()) bundleCommon();

  const jobs = String(os.cpus().length || 1);
  const run = spawnSync(process.execPath, [nodeGyp, 'rebuild', `--nodedir=${prerequisites.nodeHeadersPrefix()}`,
    `--jobs=${jobs}`], { cwd: packageRoot, stdio: 'inherit' });
  if (run.status !== 0) {
    fail('glyphscan: building the native addon failed; the compiler\'s output above says why');
  }
}

main();
