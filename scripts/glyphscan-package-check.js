'use strict';

// Run by scripts/test-glyphscan-package: loads glyphscan as the given project resolves it and
// checks that it is the project's installed copy with its own compiled addon, and that it reads
// the expected text from the image.
const assert = require('node:assert/strict');
const path = require('node:path');

const [project, image, expected] = process.argv.slice(2);

async function main() {
  const entry = require.resolve('glyphscan', { paths: [project] });
  const installed = path.join(project, 'node_modules', 'glyphscan') + path.sep;
  assert.ok(entry.startsWith(installed), `glyphscan resolved to ${entry}, outside the project`);
  const glyphscan = require(entry);
  const addon = Object.keys(require.cache).find((file) => file.endsWith('.node'));
  assert.equal(addon, path.join(installed, 'build', 'Release', 'glyphscan.node'));

  const result = await glyphscan.recognize(image);
  assert.equal(result.text, expected);
  const [batchResult] = await glyphscan.recognizeBatch([image], { ocrOptions: { recognitionLevel: 0 } });
  assert.equal(batchResult.text, expected);
  console.log(`recognised "${result.text}" (confidence ${result.confidence.toFixed(2)}) with ${addon}`);
}

main().catch((error) => {
  console.error(`test-glyphscan-package: ${error.stack}`);
  process.exit(1);
});
