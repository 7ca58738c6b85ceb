/** Options of one recognition. */
export interface OCROptions {
  /**
   * Comma-separated recognition language codes, first preferred, e.g. "en-US" or
   * "zh-Hans,en-US". Default "en-US". A code without an installed model fails the recognition.
   */
  languages?: string;
  /** 0 for fast recognition, 1 for accurate recognition (default 1). Other numbers throw. */
  recognitionLevel?: 0 | 1;
  /** Lowest line confidence (0..1) that is kept. Default 0. */
  minConfidence?: number;
}

/** Options of a batch. */
export interface OCRBatchOptions {
  /** Options applied to every image of the batch. */
  ocrOptions?: OCROptions;
  /** Most images recognised at the same time; 0 or less (the default) means the processor count. */
  maxThreads?: number;
  /** Kept for callers; it does not change how a batch runs. Default 1. */
  batchSize?: number;
}

/** One recognised line of text. */
export interface OCRObservation {
  /** The line's text. */
  text: string;
  /** Confidence of the line, 0..1. */
  confidence: number;
  /** Left edge, as a fraction of the image width. */
  x: number;
  /** Lower edge, as a fraction of the image height measured from the bottom of the image. */
  y: number;
  /** Width, as a fraction of the image width. */
  width: number;
  /** Height, as a fraction of the image height. */
  height: number;
}

/** What was recognised in one image. */
export interface OCRResult {
  /**
   * All lines joined in reading order (a line starting in the lowest tenth of the image begins
   * on a new line, others follow after a space); "" when there is no text. null only for a batch
   * item whose image could not be loaded or recognised.
   */
  text: string | null;
  /** Average confidence of the lines, 0..1; 0 when there are none. */
  confidence: number;
  /** The lines, in reading order. */
  observations: OCRObservation[];
}

/**
 * Recognises text in an image file (jpg, jpeg, png, tiff, gif, bmp, webp). Throws on bad
 * arguments; the promise rejects when the file cannot be loaded or recognised.
 */
export function recognize(imagePath: string, options?: OCROptions | null): Promise<OCRResult>;

/** Recognises text in encoded image bytes of any format the decoder knows. */
export function recognizeBuffer(
  imageData: Buffer | Uint8Array,
  options?: OCROptions | null,
): Promise<OCRResult>;

/**
 * Recognises text in several image files; one result per path, in input order. An item that
 * fails gets { text: null, confidence: 0, observations: [] }.
 */
export function recognizeBatch(
  imagePaths: string[],
  options?: OCRBatchOptions | null,
): Promise<OCRResult[]>;

/** Recognises text in several encoded images; one result per buffer, in input order. */
export function recognizeBatchFromBuffer(
  imageBuffers: Array<Buffer | Uint8Array>,
  options?: OCRBatchOptions | null,
): Promise<OCRResult[]>;
