'use strict';

// One run of a one-shot program: feed standard input, collect standard output, and make sure
// the run ends: a time limit kills a program that hangs, an output cap kills one that floods,
// and an abort kills it on the caller's word, so a caller's promise always settles and no
// child is left behind.
const { spawn } = require('node:child_process');
const { abortError, whenAborted } = require('./abort');
const { makeError } = require('./errors');

/**
 * @param {object} run
 * @param {string} run.path      program to start
 * @param {string[]} run.args    its arguments
 * @param {(stdin: import('node:stream').Writable, abort: (error: Error) => void) => (() => void) | void} run.feed
 *        writes and ends stdin; may return a clean-up to run when the program has ended
 * @param {number} run.timeoutMs
 * @param {number} run.maxOutputBytes
 * @param {string} run.name      for messages
 * @param {AbortSignal} [run.signal]  kills the program and rejects with an AbortError
 * @returns {Promise<Buffer>}    everything the program wrote to standard output
 */
function runProgram({ path, args, feed, timeoutMs, maxOutputBytes, name, signal }) {
  return new Promise((resolve, reject) => {
    if (signal && signal.aborted) {
      reject(abortError(`${name}: the run was aborted before it started`, signal));
      return;
    }
    const child = spawn(path, args, { stdio: ['pipe', 'pipe', 'ignore'] });
    const chunks = [];
    let outputBytes = 0;
    let failure = null;

    const stop = (error) => {
      if (failure) return;
      failure = error;
      child.kill('SIGKILL');
    };
    const timer = setTimeout(() => stop(makeError(Error, `ERR_${name.toUpperCase()}_TIMEOUT`,
      `${name}: no reply within ${timeoutMs} ms`)), timeoutMs);
    const stopListening = whenAborted(signal, () => stop(abortError(`${name}: the run was aborted`, signal)));

    child.on('error', (error) => stop(makeError(Error, `ERR_${name.toUpperCase()}_NOT_STARTED`,
      `${name}: could not start ${path} (${error.code || error.message}); build it with ` +
      'scripts/setup or pass { path }', { cause: error })));
    // The program may answer and exit before reading all of its input (an oversized PDF, for
    // one); the broken pipe that follows is expected.
    child.stdin.on('error', () => {});
    child.stdout.on('data', (chunk) => {
      outputBytes += chunk.length;
      if (outputBytes > maxOutputBytes) {
        stop(makeError(Error, `ERR_${name.toUpperCase()}_BAD_REPLY`,
          `${name}: the reply exceeds ${maxOutputBytes} bytes`));
        return;
      }
      chunks.push(chunk);
    });
    let cleanUp;
    child.on('close', (code, exitSignal) => {
      clearTimeout(timer);
      stopListening();
      if (typeof cleanUp === 'function') cleanUp();
      if (failure) {
        reject(failure);
      } else if (code !== 0) {
        reject(makeError(Error, `ERR_${name.toUpperCase()}_EXITED`,
          `${name}: the program ended with ${exitSignal ? `signal ${exitSignal}` : `status ${code}`}`));
      } else {
        resolve(Buffer.concat(chunks));
      }
    });
    if (child.pid !== undefined) cleanUp = feed(child.stdin, stop);
  });
}

module.exports = { runProgram };
