'use strict';

// AbortSignal support shared by the clients, shaped like Node's own: an aborted call rejects
// with an Error named "AbortError", code "ABORT_ERR", whose cause is the signal's reason.
const { makeError } = require('./errors');

function checkSignal(signal, typeError) {
  if (signal !== undefined && !(signal instanceof AbortSignal)) {
    throw typeError('signal must be an AbortSignal');
  }
  return signal;
}

function abortError(message, signal) {
  const error = makeError(Error, 'ABORT_ERR', message);
  error.name = 'AbortError';
  error.cause = signal.reason;
  return error;
}

// Calls onAbort once if the signal aborts; returns the function that stops listening.
function whenAborted(signal, onAbort) {
  if (!signal) return () => {};
  signal.addEventListener('abort', onAbort, { once: true });
  return () => signal.removeEventListener('abort', onAbort);
}

module.exports = { checkSignal, abortError, whenAborted };
