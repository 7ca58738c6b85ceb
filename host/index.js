'use strict';

// Typed access to the assistant's three native companions. glyphscan is loaded only when one of
// its functions is first called (see lib/glyphscan.js).
const { CaretLink } = require('./lib/caretlink');
const { translationStatus, translate, pdfText } = require('./lib/glossbridge');
const glyphscan = require('./lib/glyphscan');
const { findProgram } = require('./lib/find_program');

module.exports = {
  CaretLink,
  translationStatus,
  translate,
  pdfText,
  loadGlyphscan: glyphscan.loadGlyphscan,
  recognize: glyphscan.recognize,
  recognizeBuffer: glyphscan.recognizeBuffer,
  recognizeBatch: glyphscan.recognizeBatch,
  recognizeBatchFromBuffer: glyphscan.recognizeBatchFromBuffer,
  findProgram,
};
