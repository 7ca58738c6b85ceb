/// <reference types="node" />
import { EventEmitter } from 'node:events';
import type * as Glyphscan from '../glyphscan';

// ---------------------------------------------------------------------------------------------
// caretlink
// ---------------------------------------------------------------------------------------------

/** Codes that arrive as "error" in a status reply (only "observe" produces them). */
export type StatusErrorCode =
  | 'PERMISSION_DENIED'
  | 'SECURE_INPUT'
  | 'UNSUPPORTED_TARGET'
  | 'TARGET_EXPIRED';

/** Codes that arrive as "code" in an error reply. */
export type ErrorReplyCode =
  | 'INVALID_REQUEST'
  | 'PERMISSION_DENIED'
  | 'SECURE_INPUT'
  | 'TARGET_EXPIRED'
  | 'NO_TARGET'
  | 'TARGET_CHANGED'
  | 'INVALID_TEXT'
  | 'INVALID_MEDIA'
  | 'READ_ONLY_TARGET'
  | 'CANCELLED'
  | 'CLIPBOARD_FALLBACK_DISABLED'
  | 'CLIPBOARD_FAILED'
  | 'CLIPBOARD_CHANGED'
  | 'WRITE_FAILED'
  | 'VERIFY_FAILED'
  | 'CLIPBOARD_RESTORE_FAILED';

/** The bridge's state, answered by most commands. It never carries "ok". */
export interface StatusReply {
  /** Whether the bridge is trusted for accessibility right now. */
  trusted: boolean;
  /** A target exists and is younger than its lifetime (120 seconds). */
  hasTarget: boolean;
  /** The target's application name whenever a target exists, even an expired one; else null. */
  appName: string | null;
  /** The clipboard's change count; it grows whenever the clipboard content changes. */
  clipboardRevision: number;
  /** Present only when something went wrong (only "observe" reports one). */
  error?: StatusErrorCode;
}

/** An input that has the caret (no selection) and accepts typing. */
export interface FocusedInput {
  /** Identifier of the input (36-character upper-case UUID); pass it back as focusedInputId. */
  id: string;
  /** Process id of its application. */
  pid: number;
  /** Name of its application. */
  appName: string;
}

/** A selection captured as the target. */
export interface Selection {
  /** Token of this capture; pass it to paste() to deliver into exactly this selection. */
  token: string;
  /** The selected text. */
  text: string;
  /** Process id of its application. */
  pid: number;
  /** Name of its application. */
  appName: string;
  /** Capture time in milliseconds since 1970-01-01 UTC (with fraction). */
  observedAt: number;
}

/** The reply of observe(): a status reply with what was captured. */
export interface ObserveReply extends StatusReply {
  /** The frontmost application's pid when a manual paste into it is allowed (see pasteManual). */
  manualPastePid?: number;
  /** An input that cannot be typed into directly but accepts a manual paste. */
  compatibleInputId?: string;
  /** The caret input captured as the target, when it is editable. */
  focusedInput?: FocusedInput;
  /** The selection captured as the target, when text is selected. */
  selection?: Selection;
}

/** A failure of a command, as the bridge reports it. */
export interface ErrorReply {
  /** Always false. */
  ok: false;
  /** What went wrong. */
  code: ErrorReplyCode;
}

/** A text delivery confirmed by reading the text back from the input. */
export interface VerifiedDelivery {
  /** Always true. */
  ok: true;
  /** Always true: the pasted text was found in place. */
  verified: true;
  /** Name of the application that received the paste. */
  appName: string;
}

/** A media or manual delivery (no confirmation step exists for these). */
export interface Delivery {
  /** Always true. */
  ok: true;
  /** Always true: the paste keystroke was sent and the clipboard given back. */
  delivered: true;
  /** Name of the application that received the paste. */
  appName: string;
}

/** Options of the CaretLink constructor. */
export interface CaretLinkOptions {
  /** Path of the caretlink program. Default: found by findProgram('caretlink'). */
  path?: string;
  /** Arguments for the program (test bridges take a scene name). Never ["--watch-keyboard"]. */
  args?: string[];
  /** Milliseconds to wait for each reply before the request is rejected. Default 10000. */
  timeoutMs?: number;
  /** Restarts allowed within restartWindowMs before the client gives up. Default 5. */
  maxRestarts?: number;
  /** The window, in milliseconds, over which restarts are counted. Default 60000. */
  restartWindowMs?: number;
  /**
   * Send the last configuration the bridge accepted to every restarted bridge, before any other
   * request; the outcome is the 'reconfigured' event. Default false.
   */
  replayConfigure?: boolean;
}

/** Options of a single call. */
export interface CallOptions {
  /** Milliseconds to wait for this reply, instead of the constructor's timeoutMs. */
  timeoutMs?: number;
  /**
   * Stops waiting: the call rejects with an Error named "AbortError" (code "ABORT_ERR", cause the
   * signal's reason) and the reply is dropped when it comes. A request the bridge has received
   * still runs there; an already aborted signal sends nothing.
   */
  signal?: AbortSignal;
}

/** Keys of "configure". */
export interface ConfigureOptions {
  /** The host application's own process id (1 to 2147483647); its windows are never targets. */
  hostPid: number;
  /** Only these processes may be targets; leave out to allow every process. [] allows none. */
  allowedPids?: number[];
  /** Whether delivery may borrow the clipboard at all. Default true. */
  allowClipboardFallback?: boolean;
}

/** Keys of "paste". Give at most one of token and focusedInputId. */
export interface PasteOptions {
  /** The text to deliver, 1 to 6000 UTF-16 code units (else "INVALID_TEXT"). */
  text: string;
  /** The token of the selection observed earlier; delivery fails if the target changed. */
  token?: string;
  /** The id of a focused input (from "focusedInput"); the target is re-observed and must match. */
  focusedInputId?: string;
}

/** An image to paste: encoded image bytes (at most 8 MiB decoded). */
export interface ImageMedia {
  /** Selects image delivery. */
  kind: 'image';
  /** The image bytes, or their strict base64 text (no line breaks). */
  data: string | Uint8Array;
}

/** Files to paste: 1 to 20 file URLs naming existing files or folders. */
export interface FilesMedia {
  /** Selects file delivery. */
  kind: 'files';
  /** file: URL strings, e.g. from url.pathToFileURL(path).href. */
  urls: string[];
}

/** Keys of "paste-media". */
export type PasteMediaOptions = (ImageMedia | FilesMedia) & {
  /** The id of a focused input the delivery is meant for; the target is re-observed. */
  focusedInputId?: string;
};

/** Text for a manual delivery. */
export interface ManualText {
  /** Selects text delivery. */
  kind: 'text';
  /** The text, 1 to 6000 UTF-16 code units (else "INVALID_TEXT"). */
  text: string;
}

/** Keys of "paste-manual": delivery into whatever input is focused in the expected application. */
export type PasteManualOptions = (ManualText | ImageMedia | FilesMedia) & {
  /** Process id of the application that must be frontmost (from "manualPastePid"). */
  expectedPid: number;
  /** The input that must still be focused (from "compatibleInputId"). */
  compatibleInputId?: string;
};

/** What the 'restart' event reports. */
export interface RestartReport {
  /** Exit status of the bridge that ended, or null when a signal ended it. */
  code: number | null;
  /** The signal that ended it, or null. */
  signal: NodeJS.Signals | null;
  /** Process id of the new bridge. */
  pid: number | undefined;
  /** How many restarts this client has made in all. */
  restarts: number;
  /** Whether the last accepted configuration was sent to the new bridge (replayConfigure). */
  configureReplayed: boolean;
}

/** What the 'reconfigured' event reports: the reply to the replayed configure, or why none came. */
export type ReconfigureOutcome =
  | { reply: StatusReply | ErrorReply; error?: undefined }
  | { reply?: undefined; error: Error };

/**
 * One caretlink bridge process and its protocol. Protocol failures resolve as ErrorReply or as
 * a StatusReply with "error"; promises reject (with an Error whose `code` starts with
 * "ERR_CARETLINK_", or a TypeError/RangeError for a caller's mistake) only when no reply can be
 * had: no reply in time, a line over the bridge's size limits, a bridge that died, a closed client.
 */
export class CaretLink extends EventEmitter {
  /**
   * Starts the bridge. Throws at once when the program is missing (code
   * "ERR_CARETLINK_NOT_FOUND") or an option has a wrong type.
   */
  constructor(options?: CaretLinkOptions);
  /** Process id of the running bridge, or undefined when none runs. */
  readonly pid: number | undefined;
  /** True once close() has been called. */
  readonly closed: boolean;
  /** The program this client runs. */
  readonly path: string;
  /**
   * Lets Node exit while the client is idle (like socket.unref()); a request in flight and a
   * close in progress still keep it running. The bridge exits when its input ends with Node.
   */
  unref(): this;
  /** Undoes unref(): the client keeps Node running until it is closed (the default). */
  ref(): this;
  /** Sets the host's pid, the allow-list and the clipboard permission; discards the target. */
  configure(options: ConfigureOptions, callOptions?: CallOptions): Promise<StatusReply | ErrorReply>;
  /** The bridge's state. */
  status(callOptions?: CallOptions): Promise<StatusReply>;
  /** Asks the system to prompt for accessibility permission if missing; then the state. */
  permission(callOptions?: CallOptions): Promise<StatusReply>;
  /** Captures the focused input of the frontmost application as the target. */
  observe(callOptions?: CallOptions): Promise<ObserveReply>;
  /** Forgets the target. */
  clear(callOptions?: CallOptions): Promise<StatusReply>;
  /** Pastes text into the target, replacing its selection, and confirms it landed. */
  paste(options: PasteOptions, callOptions?: CallOptions): Promise<VerifiedDelivery | ErrorReply>;
  /** Pastes an image or files into the target. */
  pasteMedia(options: PasteMediaOptions, callOptions?: CallOptions): Promise<Delivery | ErrorReply>;
  /** Pastes into the input focused now in the expected frontmost application. */
  pasteManual(options: PasteManualOptions, callOptions?: CallOptions): Promise<Delivery | ErrorReply>;
  /** Sends any command with extra keys ("id" and "command" are the client's); the raw result. */
  request(command: string, fields?: Record<string, unknown>, callOptions?: CallOptions): Promise<Record<string, unknown>>;
  /**
   * Ends the bridge with SIGTERM (SIGKILL after killAfterMs, default 2000, if it lingers) and
   * rejects every waiting request. Resolves once the process has exited; the same promise on
   * every call.
   */
  close(options?: { killAfterMs?: number }): Promise<void>;
  /** close(), for `await using` (where the runtime has Symbol.asyncDispose). */
  [Symbol.asyncDispose](): Promise<void>;
  /** The bridge exited unexpectedly and a new, unconfigured one without a target was started. */
  on(event: 'restart', listener: (report: RestartReport) => void): this;
  /** The bridge could not be started or kept dying; every later call rejects with this error. */
  on(event: 'failed', listener: (error: Error & { code: 'ERR_CARETLINK_FAILED' }) => void): this;
  /** With replayConfigure: the restarted bridge answered the replayed configure, or did not. */
  on(event: 'reconfigured', listener: (outcome: ReconfigureOutcome) => void): this;
  /** Any other EventEmitter event. */
  on(event: string | symbol, listener: (...args: any[]) => void): this;
}

// ---------------------------------------------------------------------------------------------
// glossbridge
// ---------------------------------------------------------------------------------------------

/** Options of each glossbridge helper. */
export interface GlossbridgeOptions {
  /** Path of the glossbridge program. Default: found by findProgram('glossbridge'). */
  path?: string;
  /** Milliseconds the run may take before the program is killed. Default 30000. */
  timeoutMs?: number;
  /** Kills the run and rejects with an Error named "AbortError" (code "ABORT_ERR"). */
  signal?: AbortSignal;
}

/** Reply codes of translationStatus(). */
export type TranslationStatusCode = 'UNSUPPORTED_OS' | 'NOT_INSTALLED' | 'LANGUAGE_UNSUPPORTED' | 'INVALID_INPUT';

/** Reply codes of translate(). */
export type TranslationCode = TranslationStatusCode | 'TRANSLATION_FAILED' | 'EMPTY_RESULT';

/** Whether English to Simplified Chinese translation can run here. */
export interface TranslationStatus {
  /** The system offers the translation facility at all. */
  supported: boolean;
  /** The language pair is installed and usable. */
  available: boolean;
  /** Why not, when translation is not available; absent on success. */
  code?: TranslationStatusCode;
}

/** A translation, or why there is none. */
export interface TranslationResult {
  /** The system offers the translation facility at all. */
  supported: boolean;
  /** The language pair is installed and usable. */
  available: boolean;
  /** The failure; absent on success. "INVALID_INPUT" with available true: blank or over-long text. */
  code?: TranslationCode;
  /** The Simplified Chinese translation; present only on success. */
  text?: string;
}

/** Reply codes of pdfText(). */
export type PdfTextCode = 'INVALID_PDF' | 'FILE_TOO_LARGE' | 'ENCRYPTED_PDF' | 'EMPTY_PDF' | 'EMPTY_PDF_SAMPLE';

/** A text sample of a PDF, or why there is none. */
export interface PdfTextResult {
  /** Text of at most the first 20 pages, each under "第 N 页", 4000 UTF-16 units in all. */
  text?: string;
  /** Whether the sample was cut short (more pages or more text than it holds). */
  truncated: boolean;
  /** The failure; absent on success, and then "text" is absent too. */
  code?: PdfTextCode;
}

/** Asks whether translation from English to Simplified Chinese is available. */
export function translationStatus(options?: GlossbridgeOptions): Promise<TranslationStatus>;

/**
 * Translates English text to Simplified Chinese. Rejects with a TypeError for a non-string and a
 * RangeError (code "ERR_GLOSSBRIDGE_REQUEST_TOO_LARGE") for a request over 50,000 bytes.
 */
export function translate(text: string, options?: GlossbridgeOptions): Promise<TranslationResult>;

/**
 * Samples the text of a PDF given as its bytes or as a file path (streamed, never read whole).
 * A path that cannot be opened rejects with the file system's error.
 */
export function pdfText(source: Uint8Array | string, options?: GlossbridgeOptions): Promise<PdfTextResult>;

// ---------------------------------------------------------------------------------------------
// glyphscan (loaded on first use)
// ---------------------------------------------------------------------------------------------

/** Options of one recognition. */
export type OCROptions = Glyphscan.OCROptions;
/** Options of a batch. */
export type OCRBatchOptions = Glyphscan.OCRBatchOptions;
/** One recognised line of text. */
export type OCRObservation = Glyphscan.OCRObservation;
/** What was recognised in one image. */
export type OCRResult = Glyphscan.OCRResult;

/**
 * Loads glyphscan and returns its four functions: the module at modulePath, else the glyphscan
 * package installed beside this one (an optional peer dependency), else the glyphscan folder of
 * the repository. Throws an Error with code "ERR_GLYPHSCAN_UNAVAILABLE" when it cannot be loaded.
 */
export function loadGlyphscan(modulePath?: string): typeof Glyphscan;

/** glyphscan's recognize; throws "ERR_GLYPHSCAN_UNAVAILABLE" at the call if the addon is missing. */
export const recognize: typeof Glyphscan.recognize;
/** glyphscan's recognizeBuffer; throws "ERR_GLYPHSCAN_UNAVAILABLE" at the call if the addon is missing. */
export const recognizeBuffer: typeof Glyphscan.recognizeBuffer;
/** glyphscan's recognizeBatch; throws "ERR_GLYPHSCAN_UNAVAILABLE" at the call if the addon is missing. */
export const recognizeBatch: typeof Glyphscan.recognizeBatch;
/** glyphscan's recognizeBatchFromBuffer; throws "ERR_GLYPHSCAN_UNAVAILABLE" at the call if the addon is missing. */
export const recognizeBatchFromBuffer: typeof Glyphscan.recognizeBatchFromBuffer;

/**
 * The path of a companion program, as the clients find it when no path is given: in the
 * installation this package belongs to (<prefix>/bin when it is <prefix>/lib/node_modules/host),
 * in the repository's build tree (build/<name>/<name>), then in the absolute directories of
 * PATH. Throws an Error with code "ERR_CARETLINK_NOT_FOUND" / "ERR_GLOSSBRIDGE_NOT_FOUND" whose
 * `looked` lists the places tried.
 */
export function findProgram(name: 'caretlink' | 'glossbridge'): string;
