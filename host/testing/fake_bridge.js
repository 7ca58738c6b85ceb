#!/usr/bin/env node
'use strict';

// Stands in for caretlink where the real bridge cannot misbehave on demand. Every answered
// request gets {"echo": <the request>, "bytes": <its line length>} as its result, with strings
// over 100 characters echoed as their length only, to keep replies to huge lines small. Arguments
// choose the misbehaviour:
//   reverse=N         hold requests until N have arrived, then answer them last first
//   silent=COMMAND    never answer that command
//   crash=COMMAND     exit with status 3 on receiving that command
//   exit-at-start     exit with status 3 at once
//   ignore-sigterm    survive SIGTERM
//   bad-result        answer with a result that is not an object
const readline = require('node:readline');

const options = new Map(process.argv.slice(2).map((arg) => {
  const [key, value = ''] = arg.split('=');
  return [key, value];
}));

if (options.has('exit-at-start')) process.exit(3);
if (options.has('ignore-sigterm')) process.on('SIGTERM', () => {});

const held = [];
const holdCount = Number(options.get('reverse') || 0);

function shortened(request) {
  return JSON.parse(JSON.stringify(request, (key, value) =>
    (typeof value === 'string' && value.length > 100 ? value.length : value)));
}

function answer({ request, bytes }) {
  const result = options.has('bad-result') ? 'not an object' : { echo: shortened(request), bytes };
  process.stdout.write(`${JSON.stringify({ id: request.id, result })}\n`);
}

readline.createInterface({ input: process.stdin, crlfDelay: Infinity }).on('line', (line) => {
  const request = JSON.parse(line);
  const received = { request, bytes: Buffer.byteLength(line, 'utf8') };
  if (request.command === options.get('crash')) process.exit(3);
  if (request.command === options.get('silent')) return;
  if (holdCount > 0) {
    held.push(received);
    if (held.length === holdCount) held.splice(0).reverse().forEach(answer);
    return;
  }
  answer(received);
});
