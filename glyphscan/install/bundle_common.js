'use strict';

// Copies the common/ files the module uses from the repository into bundled/common/, so that
// the packed package builds on its own; `node install/bundle_common.js remove` deletes the copy
// again after packing. Run by npm's prepack and postpack steps, and by the install step when
// the package is built inside a checkout of the repository.
const fs = require('node:fs');
const path = require('node:path');

const { packageRoot, BUNDLE_FOLDER, commonFilesUsed } = require('./package_sources');

const repositoryCommon = path.join(packageRoot, '..', 'common');
const bundle = path.join(packageRoot, BUNDLE_FOLDER);

// Only a checkout has the project's CMake build around the package; an installed package sits
// in node_modules, whose neighbours are other packages.
function insideCheckout() {
  return fs.existsSync(path.join(packageRoot, '..', 'CMakeLists.txt')) &&
    fs.existsSync(path.join(repositoryCommon, 'CMakeLists.txt'));
}

function removeBundle() {
  fs.rmSync(bundle, { recursive: true, force: true });
}

function bundleCommon() {
  removeBundle();
  for (const file of commonFilesUsed(repositoryCommon)) {
    const target = path.join(bundle, 'common', file);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.copyFileSync(path.join(repositoryCommon, file), target);
  }
}

if (require.main === module) {
  if (process.argv[2] === 'remove') {
    removeBundle();
  } else if (insideCheckout()) {
    bundleCommon();
  } else {
    console.error('glyphscan: packing needs the repository around the package (its common/ folder)');
    process.exit(1);
  }
}

module.exports = { insideCheckout, bundleCommon };
