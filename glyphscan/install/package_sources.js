'use strict';

// The C++ sources the package's own build compiles. They are collected from the folders rather
// than listed, so a file added to lib/ocr or lib/binding is built without touching binding.gyp.
// The few files of the repository's common/ folder that the module includes travel inside the
// package under bundled/common/ (copied when it is packed), because the packed package has no
// repository around it.
const fs = require('node:fs');
const path = require('node:path');

const packageRoot = path.join(__dirname, '..');
const SOURCE_FOLDERS = ['lib/ocr', 'lib/binding'];
// The native unit tests live beside the sources and need GoogleTest; they are not the module.
const SKIPPED_FOLDERS = new Set(['tests']);
const BUNDLE_FOLDER = 'bundled';
const COMMON_INCLUDE = /^\s*#\s*include\s+"common\/([\w./-]+)"/gm;

function filesUnder(root, folder, extensions) {
  const found = [];
  const walk = (relative) => {
    for (const entry of fs.readdirSync(path.join(root, relative), { withFileTypes: true })) {
      const child = path.posix.join(relative, entry.name);
      if (entry.isDirectory()) {
        if (!SKIPPED_FOLDERS.has(entry.name)) walk(child);
      } else if (extensions.some((extension) => entry.name.endsWith(extension))) {
        found.push(child);
      }
    }
  };
  walk(folder);
  return found.sort();
}

function moduleSources(root = packageRoot) {
  return SOURCE_FOLDERS.flatMap((folder) => filesUnder(root, folder, ['.cpp']));
}

// The common/ files the module reaches: the headers it includes, the headers those include,
// and the .cpp beside each header that has one. `commonDirectory` is the folder to read them
// from (the repository's common/, or the bundled copy).
function commonFilesUsed(commonDirectory, root = packageRoot) {
  const used = new Set();
  const queue = SOURCE_FOLDERS.flatMap((folder) => filesUnder(root, folder, ['.cpp', '.h']))
    .map((file) => path.join(root, file));
  while (queue.length > 0) {
    const text = fs.readFileSync(queue.pop(), 'utf8');
    for (const [, header] of text.matchAll(COMMON_INCLUDE)) {
      if (used.has(header)) continue;
      used.add(header);
      queue.push(path.join(commonDirectory, header));
      const source = header.replace(/\.h$/, '.cpp');
      if (source !== header && fs.existsSync(path.join(commonDirectory, source))) {
        used.add(source);
        queue.push(path.join(commonDirectory, source));
      }
    }
  }
  return [...used].sort();
}

function bundledCommonSources(root = packageRoot) {
  const directory = path.join(root, BUNDLE_FOLDER, 'common');
  if (!fs.existsSync(directory)) return [];
  return filesUnder(path.join(root, BUNDLE_FOLDER), 'common', ['.cpp'])
    .map((file) => path.posix.join(BUNDLE_FOLDER, file));
}

module.exports = { packageRoot, BUNDLE_FOLDER, moduleSources, commonFilesUsed, bundledCommonSources };
