#!/usr/bin/env node
'use strict';

// Stands in for glossbridge where the real program cannot misbehave on demand. The text of a
// "translate" request chooses what happens:
//   hang         never answer
//   garbage      answer with text that is not JSON
//   exit         end with status 2 and no answer
//   wrong-type   answer with "supported" as a string
//   flood        answer with 2 MiB of output
// Any other text is answered as its own translation.
const chunks = [];
process.stdin.on('data', (chunk) => chunks.push(chunk));
process.stdin.on('end', () => {
  const { text } = JSON.parse(Buffer.concat(chunks).toString('utf8'));
  switch (text) {
    case 'hang':
      setInterval(() => {}, 1000);
      break;
    case 'garbage':
      process.stdout.write('Segmentation fault');
      break;
    case 'exit':
      process.exit(2);
      break;
    case 'wrong-type':
      process.stdout.write('{"supported":"yes","available":true}');
      break;
    case 'flood':
      process.stdout.write('x'.repeat(2 * 1024 * 1024));
      break;
    default:
      process.stdout.write(JSON.stringify({ supported: true, available: true, text }));
  }
});
