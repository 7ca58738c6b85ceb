'use strict';

// glossbridge helpers: each call is one run of the program with the request on standard input
// and one JSON document read back from standard output, checked and returned as a typed value.
// Reply codes are values; only transport problems and caller mistakes reject.
const fs = require('node:fs');

const { checkSignal } = require('./abort');
const { makeError } = require('./errors');
const { findProgram } = require('./find_program');
const { runProgram } = require('./run_program');

const DEFAULT_TIMEOUT_MS = 30000;
// The program answers an oversized request with "INVALID_INPUT" and "available" false, which
// reads like "translation is not installed"; refusing at the call keeps that confusion away.
const MAX_REQUEST_BYTES = 50000;
// Replies are small (a translation of at most 6000 UTF-16 units, a PDF sample of 4000); anything
// far larger is not a reply.
const MAX_REPLY_BYTES = 1024 * 1024;

function typeError(message) {
  return makeError(TypeError, 'ERR_INVALID_ARG_TYPE', `glossbridge: ${message}`);
}

function runOptions(options) {
  if (options === undefined) options = {};
  if (options === null || typeof options !== 'object') throw typeError('options must be an object');
  const { path, timeoutMs = DEFAULT_TIMEOUT_MS, signal } = options;
  if (path !== undefined && (typeof path !== 'string' || path === '')) {
    throw typeError('path must be a non-empty string');
  }
  if (typeof timeoutMs !== 'number' || !Number.isFinite(timeoutMs) || timeoutMs <= 0) {
    throw typeError('timeoutMs must be a positive number of milliseconds');
  }
  checkSignal(signal, typeError);
  return { path: path === undefined ? findProgram('glossbridge') : path, timeoutMs, signal };
}

function badReply(message, output) {
  const excerpt = output.subarray(0, 200).toString('utf8');
  return makeError(Error, 'ERR_GLOSSBRIDGE_BAD_REPLY', `glossbridge: ${message}: ${JSON.stringify(excerpt)}`);
}

function parseDocument(output) {
  let document;
  try {
    document = JSON.parse(output.toString('utf8'));
  } catch {
    throw badReply('the reply is not JSON', output);
  }
  if (document === null || typeof document !== 'object' || Array.isArray(document)) {
    throw badReply('the reply is not a JSON object', output);
  }
  return document;
}

function checkKeys(document, output, booleans, strings) {
  for (const key of booleans) {
    if (typeof document[key] !== 'boolean') throw badReply(`"${key}" is not a boolean`, output);
  }
  for (const key of strings) {
    if (key in document && typeof document[key] !== 'string') throw badReply(`"${key}" is not a string`, output);
  }
}

function translationReply(output) {
  const document = parseDocument(output);
  checkKeys(document, output, ['supported', 'available'], ['code', 'text']);
  const { supported, available, code, text } = document;
  const reply = { supported, available };
  if (code !== undefined) reply.code = code;
  if (text !== undefined) reply.text = text;
  return reply;
}

function pdfReply(output) {
  const document = parseDocument(output);
  checkKeys(document, output, ['truncated'], ['code', 'text']);
  const { truncated, code, text } = document;
  const reply = { truncated };
  if (code !== undefined) reply.code = code;
  if (text !== undefined) reply.text = text;
  return reply;
}

async function runTranslation(request, options) {
  const { path, timeoutMs, signal } = runOptions(options);
  const body = JSON.stringify(request);
  const bytes = Buffer.byteLength(body, 'utf8');
  if (bytes > MAX_REQUEST_BYTES) {
    throw makeError(RangeError, 'ERR_GLOSSBRIDGE_REQUEST_TOO_LARGE',
      `glossbridge: the request is ${bytes} bytes; the program accepts at most ${MAX_REQUEST_BYTES}`,
      { bytes, limit: MAX_REQUEST_BYTES });
  }
  const output = await runProgram({
    path, args: [], timeoutMs, maxOutputBytes: MAX_REPLY_BYTES, name: 'glossbridge', signal,
    feed: (stdin) => {
      stdin.end(body);
    },
  });
  return translationReply(output);
}

async function translationStatus(options) {
  return runTranslation({ command: 'status' }, options);
}

async function translate(text, options) {
  if (typeof text !== 'string') throw typeError('text must be a string');
  return runTranslation({ command: 'translate', text }, options);
}

// A path is opened before the program starts, so a missing or unreadable file is the caller's
// clear error rather than an "INVALID_PDF" reply; its bytes are then streamed, so a huge file
// is never held in memory (the program stops reading past its own limit).
async function pdfSource(source) {
  if (source instanceof Uint8Array) {
    return {
      feed: (stdin) => {
        stdin.end(source);
      },
    };
  }
  if (typeof source !== 'string' || source === '') {
    throw typeError('the PDF must be a Buffer/Uint8Array of its bytes or a file path');
  }
  const file = await fs.promises.open(source, 'r');
  const stats = await file.stat().catch(async (error) => {
    await file.close();
    throw error;
  });
  if (!stats.isFile()) {
    await file.close();
    throw makeError(Error, 'ERR_GLOSSBRIDGE_NOT_A_FILE', `glossbridge: ${source} is not a regular file`);
  }
  return {
    feed: (stdin, abort) => {
      const stream = file.createReadStream();
      stream.on('error', (error) => abort(makeError(Error, 'ERR_GLOSSBRIDGE_READ_FAILED',
        `glossbridge: reading ${source} failed (${error.code || error.message})`, { cause: error })));
      stream.pipe(stdin);
      return () => stream.destroy();
    },
    release: () => file.close().catch(() => {}),
  };
}

async function pdfText(source, options) {
  const { path, timeoutMs, signal } = runOptions(options);
  const { feed, release } = await pdfSource(source);
  try {
    const output = await runProgram({
      path, args: ['pdf-text'], timeoutMs, maxOutputBytes: MAX_REPLY_BYTES, name: 'glossbridge', feed, signal,
    });
    return pdfReply(output);
  } finally {
    if (release) await release();
  }
}

module.exports = { translationStatus, translate, pdfText };
