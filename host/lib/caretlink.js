'use strict';

// The host's handle on one caretlink bridge process: numbers requests, matches replies by "id",
// times out requests the bridge never answers (it drops malformed and oversized lines without a
// word), restarts the process when it dies unexpectedly, and ends it with SIGTERM on close().
const { spawn } = require('node:child_process');
const { EventEmitter } = require('node:events');
const fs = require('node:fs');
const readline = require('node:readline');

const { caretlinkPath } = require('./default_paths');
const { makeError } = require('./errors');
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
      `caretlink: no executable program at ${path} (${cause.code}); build it with scripts/setup ` +
      'or pass { path } to the CaretLink constructor', { cause });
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
    // Last, so that a wrong type is reported as such even where no program is built.
    this._path = checkExecutable(options.path === undefined ? caretlinkPath : options.path);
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

  configure(options, callOptions) {
    return this._call('configure', () => requests.configureFields(options), callOptions);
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
    return this._closing;
  }

  // Wraps every call so that a caller's mistake or an unusable client turns into a promise that
  // is already rejected, never into a synchronous throw from an async-looking method or a hang.
  _call(command, buildFields, callOptions) {
    try {
      const fields = buildFields();
      const timeoutMs = this._callTimeout(callOptions);
      return this._send(command, fields, timeoutMs);
    } catch (error) {
      return Promise.reject(error);
    }
  }

  _callTimeout(callOptions) {
    if (callOptions === undefined) return this._timeoutMs;
    requests.requireObject(callOptions, 'call options');
    return positiveNumber(callOptions.timeoutMs, 'timeoutMs', this._timeoutMs);
  }

  _send(command, fields, timeoutMs) {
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
        this._pending.delete(id);
        reject(this._error('ERR_CARETLINK_TIMEOUT',
          `no reply to "${command}" (id ${id}) within ${timeoutMs} ms`, { id, command }));
      }, timeoutMs);
      this._pending.set(id, { command, resolve, reject, timer });
      this._child.stdin.write(`${line}\n`);
    });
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
  }

  _onLine(line) {
    let message;
    try {
      message = JSON.parse(line);
    } catch {
      return;
    }
    if (message === null || typeof message !== 'object' || !Number.isInteger(message.id)) return;
    const entry = this._pending.get(message.id);
    // A reply to a request that already timed out is late news nobody waits for.
    if (!entry) return;
    this._pending.delete(message.id);
    clearTimeout(entry.timer);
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
    this.emit('restart', { code, signal, pid: this._child.pid, restarts: this._restarts });
  }

  _fail(error) {
    this._failure = error;
    this.emit('failed', error);
  }

  _rejectAll(makeReason) {
    const pending = [...this._pending.values()];
    this._pending.clear();
    for (const entry of pending) {
      clearTimeout(entry.timer);
      entry.reject(makeReason());
    }
  }

  _error(code, message, extra) {
    return makeError(Error, code, `caretlink: ${message}`, extra);
  }
}

module.exports = { CaretLink };
