'use strict';

// Images with known text, rendered at test time with ImageMagick and real fonts.

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'glyphscan-test-'));
process.on('exit', () => fs.rmSync(directory, { recursive: true, force: true }));

function render(name, { text, font = 'DejaVu-Sans', size = 28, width = 640, height = 90,
  background = 'white', colour = 'black', baseline = Math.round(height * 0.65), extra = [] }) {
  const file = path.join(directory, name);
  execFileSync('convert', ['-size', `${width}x${height}`, `xc:${background}`, '-font', font,
    '-pointsize', String(size), '-fill', colour, '-annotate', `+12+${baseline}`,
    text, ...extra, file]);
  return file;
}

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k += 1) {
      crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
    }
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// A well-formed PNG whose header declares `width` x `height` pixels of compressed zeros: a few
// hundred bytes that would decode to gigabytes.
function decompressionBomb(width, height) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bit depth
  header[9] = 0;  // greyscale
  const rows = zlib.deflateSync(Buffer.alloc(1 << 20));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', rows), chunk('IEND', Buffer.alloc(0))]);
}

function tempPath(name) {
  return path.join(directory, name);
}

module.exports = { render, decompressionBomb, tempPath, directory };
