'use strict';

// The host's handle on one caretlink bridge process: numbers requests, matches replies by "id",
// times out requests the bridge never answers (it drops malformed and oversized lines without a
// word), lets a caller stop waiting through an AbortSignal, restarts the process when it dies
// unexpectedly (and, if asked, configures the new one as the last was), and ends it with
// SIGTERM on close() or async disposal.
const { spawn } = require('node:child_process');
const { EventEmitter } = require('node:events');
const fs = require('node:fs');
const readline = require('node:readline');

const { checkSignal, abortError, whenAborted } = require('./abort');
const { makeError } = require('./errors');
const { findProgram } = require('./find_program');
const requests = require('./caretlink_requests');

const DEFAULTS = {
  timeoutMs: 10000,
  maxRestarts: 5,
  restartWindowMs: 60000,
  killAfterMs: 2000,
};

function positiveNumber(value, name, fallback) {
  if (value === undefined) return fallback;
  if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) {
    throw requests.typeError(`${name} must be a positive number of milliseconds`);
  }
  return value;
}

function nonNegativeInteger(value, name, fallback) {
  if (value === undefined) return fallback;
  if (!Number.isInteger(value) || value < 0) {
    throw requests.typeError(`${name} must be a non-negative integer`);
  }
  return value;
}

function checkArgs(args) {
  if (args === undefined) return [];
  if (!Array.isArray(args) || !args.every((arg) => typeof arg === 'string')) {
    throw requests.typeError('args must be an array of strings');
  }
  // That exact argument list turns the program into the keyboard probe, which speaks no
  // protocol at all.
  if (args.length === 1 && args[0] === '--watch-keyboard') {
    throw requests.typeError('args must not select the keyboard probe ("--watch-keyboard")');
  }
  return [...args];
}

function checkExecutable(path) {
  if (typeof path !== 'string' || path === '') throw requests.typeError('path must be a non-empty string');
  try {
    fs.accessSync(path, fs.constants.X_OK);
  } catch (cause) {
    throw makeError(Error, 'ERR_CARETLINK_NOT_FOUND',
      `caretlink: no executable program at ${path} (${cause.code}); install it, build it with ` +
      'scripts/setup, or pass the right { path } to the CaretLink constructor', { cause });
  }
  return path;
}

class CaretLink extends EventEmitter {
  constructor(options = {}) {
    super();
    requests.requireObject(options, 'CaretLink options');
    this._args = checkArgs(options.args);
    this._timeoutMs = positiveNumber(options.timeoutMs, 'timeoutMs', DEFAULTS.timeoutMs);
    this._maxRestarts = nonNegativeInteger(options.maxRestarts, 'maxRestarts', DEFAULTS.maxRestarts);
    this._restartWindowMs = positiveNumber(options.restartWindowMs, 'restartWindowMs', DEFAULTS.restartWindowMs);
    if (options.replayConfigure !== undefined && typeof options.replayConfigure !== 'boolean') {
      throw requests.typeError('replayConfigure must be a boolean');
    }
    this._replayConfigure = options.replayConfigure === true;
    // Last, so that a wrong type is reported as such even where no program is built.
    this._path = options.path === undefined ? findProgram('caretlink') : checkExecutable(options.path);
    this._lastConfigure = null;
    this._referenced = true;
    this._nextId = 1;
    this._pending = new Map();
    this._restartTimes = [];
    this._restarts = 0;
    this._failure = null;
    this._closing = null;
    this._child = null;
    this._start();
  }

  /** Process id of the running bridge, or undefined when none runs. */
  get pid() {
    return this._child ? this._child.pid : undefined;
  }

  /** True once close() has been called. */
  get closed() {
    return this._closing !== null;
  }

  /** The program this client runs. */
  get path() {
    return this._path;
  }

  // Like a socket or a timer: an unreferenced client does not keep Node running while it is
  // idle; a request in flight (and a close in progress) still does, so no reply is cut off.
  ref() {
    this._referenced = true;
    this._updateReference();
    return this;
  }

  unref() {
    this._referenced = false;
    this._updateReference();
    return this;
  }

  configure(options, callOptions) {
    let fields;
    return this._call('configure', () => {
      fields = requests.configureFields(options);
      return fields;
    }, callOptions).then((reply) => {
      // Only a configuration the bridge took is worth giving to its successor.
      if (reply.ok !== false) this._lastConfigure = fields;
      return reply;
    });
  }

  status(callOptions) {
    return this.request('status', {}, callOptions);
  }

  permission(callOptions) {
    return this.request('permission', {}, callOptions);
  }

  observe(callOptions) {
    return this.request('observe', {}, callOptions);
  }

  clear(callOptions) {
    return this.request('clear', {}, callOptions);
  }

  paste(options, callOptions) {
    return this._call('paste', () => requests.pasteFields(options), callOptions);
  }

  pasteMedia(options, callOptions) {
    return this._call('paste-media', () => requests.pasteMediaFields(options), callOptions);
  }

  pasteManual(options, callOptions) {
    return this._call('paste-manual', () => requests.pasteManualFields(options), callOptions);
  }

  // The low-level door: any command with any extra keys. "id" is always this client's own.
  request(command, fields = {}, callOptions) {
    return this._call(command, () => {
      if (typeof command !== 'string' || command === '') {
        throw requests.typeError('command must be a non-empty string');
      }
      requests.requireObject(fields, 'request fields');
      if ('id' in fields || 'command' in fields) {
        throw requests.typeError('request fields must not contain "id" or "command"');
      }
      return fields;
    }, callOptions);
  }

  close(options) {
    if (this._closing) return this._closing;
    let killAfterMs;
    try {
      killAfterMs = positiveNumber(options == null ? undefined : options.killAfterMs, 'killAfterMs',
        DEFAULTS.killAfterMs);
    } catch (error) {
      return Promise.reject(error);
    }
    this._rejectAll(() => this._error('ERR_CARETLINK_CLOSED', 'the client was closed before the reply arrived'));
    const child = this._child;
    this._closing = new Promise((resolve) => {
      if (!child) {
        resolve();
        return;
      }
      // SIGTERM lets the bridge finish its clipboard restore; SIGKILL only if it will not go.
      const killer = setTimeout(() => child.kill('SIGKILL'), killAfterMs);
      child.once('close', () => {
        clearTimeout(killer);
        resolve();
      });
      child.kill('SIGTERM');
    });
    // Whoever awaits the close sees it through, referenced or not.
    this._updateReference();
    return this._closing;
  }

  // Wraps every call so that a caller's mistake or an unusable client turns into a promise that
  // is already rejected, never into a synchronous throw from an async-looking method or a hang.
  _call(command, buildFields, callOptions) {
    try {
      const fields = buildFields();
      return this._send(command, fields, this._callOptions(callOptions));
    } catch (error) {
      return Promise.reject(error);
    }
  }

  _callOptions(callOptions) {
    if (callOptions === undefined) return { timeoutMs: this._timeoutMs };
    requests.requireObject(callOptions, 'call options');
    return {
      timeoutMs: positiveNumber(callOptions.timeoutMs, 'timeoutMs', this._timeoutMs),
      signal: checkSignal(callOptions.signal, requests.typeError),
    };
  }

  _send(command, fields, { timeoutMs, signal }) {
    if (signal && signal.aborted) throw abortError(`caretlink: "${command}" was aborted before it was sent`, signal);
    if (this._closing) throw this._error('ERR_CARETLINK_CLOSED', `cannot send "${command}": the client is closed`);
    if (this._failure) throw this._failure;
    if (!this._child) throw this._error('ERR_CARETLINK_FAILED', `cannot send "${command}": no bridge is running`);
    const id = this._nextId++;
    const line = JSON.stringify({ ...fields, id, command });
    const bytes = Buffer.byteLength(line, 'utf8');
    const limit = requests.lineLimitFor(command);
    if (bytes > limit) {
      throw makeError(RangeError, 'ERR_CARETLINK_REQUEST_TOO_LARGE',
        `caretlink: the "${command}" request is ${bytes} bytes; the bridge drops lines over ${limit} bytes`,
        { bytes, limit });
    }
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this._take(id).reject(this._error('ERR_CARETLINK_TIMEOUT',
          `no reply to "${command}" (id ${id}) within ${timeoutMs} ms`, { id, command }));
      }, timeoutMs);
      // The bridge cannot take a request back: an aborted call only stops waiting, and the
      // reply, should it come, is dropped like a late one.
      const stopListening = whenAborted(signal, () => {
        this._take(id).reject(abortError(`caretlink: "${command}" (id ${id}) was aborted`, signal));
      });
      this._pending.set(id, { command, resolve, reject, timer, stopListening });
      this._updateReference();
      this._child.stdin.write(`${line}\n`);
    });
  }

  // Removes a waiting request and everything that could still settle it.
  _take(id) {
    const entry = this._pending.get(id);
    this._pending.delete(id);
    clearTimeout(entry.timer);
    entry.stopListening();
    this._updateReference();
    return entry;
  }

  _updateReference() {
    const child = this._child;
    if (!child) return;
    const hold = this._referenced || this._pending.size > 0 || this._closing !== null;
    for (const handle of [child, child.stdin, child.stdout]) {
      if (hold) handle.ref();
      else handle.unref();
    }
  }

  _start() {
    const child = spawn(this._path, this._args, { stdio: ['pipe', 'pipe', 'ignore'] });
    this._child = child;
    // A write to a bridge that has just died fails with EPIPE; the close handler below settles
    // the requests, so the stream error itself carries no news.
    child.stdin.on('error', () => {});
    child.on('error', (error) => {
      child.startError = error;
    });
    readline.createInterface({ input: child.stdout, crlfDelay: Infinity })
      .on('line', (line) => this._onLine(line));
    // 'close' comes after standard output has been read to its end, so replies written just
    // before an exit are still delivered.
    child.on('close', (code, signal) => this._onChildClosed(child, code, signal));
    this._updateReference();
  }

  _onLine(line) {
    let message;
    try {
      message = JSON.parse(line);
    } catch {
      return;
    }
    if (message === null || typeof message !== 'object' || !Number.isInteger(message.id)) return;
    // A reply to a request that already timed out or was aborted is late news nobody waits for.
    if (!this._pending.has(message.id)) return;
    const entry = this._take(message.id);
    const { result } = message;
    if (result === null || typeof result !== 'object' || Array.isArray(result)) {
      entry.reject(this._error('ERR_CARETLINK_BAD_REPLY',
        `the reply to "${entry.command}" (id ${message.id}) has no result object`));
      return;
    }
    entry.resolve(result);
  }

  _onChildClosed(child, code, signal) {
    if (child !== this._child) return;
    this._child = null;
    if (this._closing) return;
    const how = child.startError
      ? `could not be started (${child.startError.code || child.startError.message})`
      : `exited unexpectedly (${signal ? `signal ${signal}` : `status ${code}`})`;
    this._rejectAll(() => this._error('ERR_CARETLINK_EXITED', `the bridge ${how}; the reply is lost`));
    if (child.startError) {
      this._fail(this._error('ERR_CARETLINK_FAILED', `the bridge at ${this._path} ${how}`,
        { cause: child.startError }));
      return;
    }
    const now = Date.now();
    this._restartTimes = this._restartTimes.filter((time) => now - time < this._restartWindowMs);
    if (this._restartTimes.length >= this._maxRestarts) {
      this._fail(this._error('ERR_CARETLINK_FAILED',
        `the bridge ${how} and has been restarted ${this._restartTimes.length} times within ` +
        `${this._restartWindowMs} ms; giving up`));
      return;
    }
    this._restartTimes.push(now);
    this._restarts += 1;
    this._start();
    // Written before anything a 'restart' listener sends, so the new bridge is configured
    // before it sees another request.
    const configureReplayed = this._replayConfigure && this._lastConfigure !== null;
    if (configureReplayed) this._replayLastConfigure();
    this.emit('restart', { code, signal, pid: this._child.pid, restarts: this._restarts, configureReplayed });
  }

  _replayLastConfigure() {
    let replay;
    try {
      replay = this._send('configure', this._lastConfigure, { timeoutMs: this._timeoutMs });
    } catch (error) {
      replay = Promise.reject(error);
    }
    replay.then((reply) => this.emit('reconfigured', { reply }), (error) => this.emit('reconfigured', { error }));
  }

  _fail(error) {
    this._failure = error;
    this.emit('failed', error);
  }

  _rejectAll(makeReason) {
    for (const id of [...this._pending.keys()]) this._take(id).reject(makeReason());
  }

  _error(code, message, extra) {
    return makeError(Error, code, `caretlink: ${message}`, extra);
  }
}

// Where the language has it: `await using link = new CaretLink()` closes the bridge at the end
// of the block.
if (typeof Symbol.asyncDispose === 'symbol') {
  CaretLink.prototype[Symbol.asyncDispose] = function asyncDispose() {
    return this.close();
  };
}

module.exports = { CaretLink };
