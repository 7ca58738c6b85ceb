'use strict';

// Preloaded (NODE_OPTIONS=--require) into every node process of scripts/test-glyphscan-leaks.
// When node's event loop simply runs dry, node ends without LeakSanitizer's exit check ever
// running; leaving through process.exit() runs it. The exit code is kept.
process.once('beforeExit', () => process.exit());
