'use strict';

// Builds the request fields of each caretlink command and rejects caller mistakes (wrong types,
// missing keys) before anything is sent, so that they surface as a TypeError at the call
// instead of an "INVALID_REQUEST" reply or, worse, a silently reinterpreted value (the bridge
// reads a non-boolean "allowClipboardFallback" as true, for instance).
const { makeError } = require('./errors');

const MAX_PID = 2147483647;

// Lines longer than these (in UTF-8 bytes, without the line feed) are dropped by the bridge
// without a reply; the two delivery commands that may carry media or long text get the larger
// limit.
const ORDINARY_LINE_LIMIT = 100000;
const MEDIA_LINE_LIMIT = 16777216;
const MEDIA_COMMANDS = new Set(['paste-media', 'paste-manual']);

function lineLimitFor(command) {
  return MEDIA_COMMANDS.has(command) ? MEDIA_LINE_LIMIT : ORDINARY_LINE_LIMIT;
}

function typeError(message) {
  return makeError(TypeError, 'ERR_INVALID_ARG_TYPE', `caretlink: ${message}`);
}

function rangeError(message) {
  return makeError(RangeError, 'ERR_OUT_OF_RANGE', `caretlink: ${message}`);
}

function requireObject(value, what) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw typeError(`${what} must be an object`);
  }
  return value;
}

function requirePid(value, name) {
  if (!Number.isInteger(value)) throw typeError(`${name} must be an integer process id`);
  if (value < 1 || value > MAX_PID) throw rangeError(`${name} must be between 1 and ${MAX_PID}`);
  return value;
}

function optionalString(value, name) {
  if (value !== undefined && typeof value !== 'string') throw typeError(`${name} must be a string`);
  return value;
}

function requireString(value, name) {
  if (typeof value !== 'string') throw typeError(`${name} must be a string`);
  return value;
}

// Copies only the keys that are set, so an undefined optional never reaches the wire as a key.
function defined(fields) {
  const result = {};
  for (const [key, value] of Object.entries(fields)) {
    if (value !== undefined) result[key] = value;
  }
  return result;
}

function configureFields(options) {
  requireObject(options, 'configure options');
  const { hostPid, allowedPids, allowClipboardFallback } = options;
  requirePid(hostPid, 'hostPid');
  if (allowedPids !== undefined) {
    // Beyond the safe range a number no longer prints as the integer it stands for, and the
    // bridge answers a non-integer element by dropping its whole configuration.
    if (!Array.isArray(allowedPids) || !allowedPids.every(Number.isSafeInteger)) {
      throw typeError('allowedPids must be an array of integer process ids');
    }
  }
  if (allowClipboardFallback !== undefined && typeof allowClipboardFallback !== 'boolean') {
    throw typeError('allowClipboardFallback must be a boolean');
  }
  return defined({ hostPid, allowedPids, allowClipboardFallback });
}

function pasteFields(options) {
  requireObject(options, 'paste options');
  const { text, token, focusedInputId } = options;
  requireString(text, 'text');
  optionalString(token, 'token');
  optionalString(focusedInputId, 'focusedInputId');
  if (token !== undefined && focusedInputId !== undefined) {
    throw typeError('give either token or focusedInputId, not both');
  }
  return defined({ text, token, focusedInputId });
}

// Image bytes may be given as a buffer for convenience; the wire carries strict base64.
function imageData(data) {
  if (typeof data === 'string') return data;
  if (data instanceof Uint8Array) return Buffer.from(data.buffer, data.byteOffset, data.byteLength).toString('base64');
  throw typeError('data must be a base64 string or a Buffer/Uint8Array of image bytes');
}

function mediaFields(options) {
  const { kind } = options;
  if (kind === 'image') return { kind, data: imageData(options.data) };
  if (kind === 'files') {
    const { urls } = options;
    if (!Array.isArray(urls) || !urls.every((url) => typeof url === 'string')) {
      throw typeError('urls must be an array of file URL strings');
    }
    return { kind, urls };
  }
  throw typeError('kind must be "image" or "files"');
}

function pasteMediaFields(options) {
  requireObject(options, 'pasteMedia options');
  const focusedInputId = optionalString(options.focusedInputId, 'focusedInputId');
  return defined({ ...mediaFields(options), focusedInputId });
}

function pasteManualFields(options) {
  requireObject(options, 'pasteManual options');
  const expectedPid = requirePid(options.expectedPid, 'expectedPid');
  const compatibleInputId = optionalString(options.compatibleInputId, 'compatibleInputId');
  const content = options.kind === 'text'
    ? { kind: 'text', text: requireString(options.text, 'text') }
    : mediaFieldsForManual(options);
  return defined({ expectedPid, compatibleInputId, ...content });
}

function mediaFieldsForManual(options) {
  if (options.kind !== 'image' && options.kind !== 'files') {
    throw typeError('kind must be "text", "image" or "files"');
  }
  return mediaFields(options);
}

module.exports = {
  lineLimitFor,
  requireObject,
  typeError,
  rangeError,
  configureFields,
  pasteFields,
  pasteMediaFields,
  pasteManualFields,
  ORDINARY_LINE_LIMIT,
  MEDIA_LINE_LIMIT,
};
