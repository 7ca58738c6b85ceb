'use strict';

// Compares glyphscan's recognizeBatch with the Tesseract command line (one process per image) and
// tesseract.js (a scheduler of workers) on the same screenshot-like images, at the same
// parallelism. Each contestant runs in a child process of its own so that its peak memory is its
// own. Usage: node run.js [--parallel N] [--count N] [--memory-calls N]

const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { makeImages } = require('./make_images');

const repoRoot = path.join(__dirname, '..', '..');
const imageDirectory = path.join(repoRoot, 'bench', 'out', 'glyphscan', 'images');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}

function normalise(text) {
  return (text || '').replace(/\s+/g, ' ').trim();
}

function editDistance(a, b) {
  let previous = Array.from({ length: b.length + 1 }, (_, i) => i);
  for (let i = 1; i <= a.length; i += 1) {
    const current = [i];
    for (let j = 1; j <= b.length; j += 1) {
      current[j] = Math.min(previous[j] + 1, current[j - 1] + 1,
        previous[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    }
    previous = current;
  }
  return previous[b.length];
}

function characterErrorRate(images, texts) {
  let errors = 0;
  let total = 0;
  images.forEach((image, i) => {
    const truth = normalise(image.text);
    errors += editDistance(normalise(texts[i]), truth);
    total += truth.length;
  });
  return errors / total;
}

// Runs `task(i)` for every index with at most `parallel` in flight.
async function pool(count, parallel, task) {
  let next = 0;
  const runners = Array.from({ length: parallel }, async () => {
    while (next < count) {
      const i = next;
      next += 1;
      await task(i);
    }
  });
  await Promise.all(runners);
}

function threadCount() {
  return fs.readdirSync('/proc/self/task').length;
}

// --- contestants, each run in its own child process -------------------------------------------

async function runGlyphscan(files, parallel, level) {
  const glyphscan = require(path.join(repoRoot, 'glyphscan'));
  const options = { maxThreads: parallel, ocrOptions: { recognitionLevel: level } };
  await glyphscan.recognizeBatch(files, options);  // warm: engines loaded on the pool threads
  let peakThreads = threadCount();
  const sampler = setInterval(() => { peakThreads = Math.max(peakThreads, threadCount()); }, 20);
  const cpuBefore = process.cpuUsage();
  const start = process.hrtime.bigint();
  const results = await glyphscan.recognizeBatch(files, options);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuBefore);
  clearInterval(sampler);
  return {
    seconds,
    texts: results.map((r) => r.text),
    peakThreads,
    cpuSeconds: (cpu.user + cpu.system) / 1e6,
  };
}

async function runTesseractJs(files, parallel) {
  const { createWorker, createScheduler } = require('tesseract.js');
  const langPath = path.join(__dirname, 'node_modules', '@tesseract.js-data', 'eng',
    '4.0.0_best_int');
  const scheduler = createScheduler();
  for (let i = 0; i < parallel; i += 1) {
    scheduler.addWorker(await createWorker('eng', 1, { langPath, cacheMethod: 'none', gzip: true }));
  }
  const recogniseAll = () => Promise.all(files.map((f) => scheduler.addJob('recognize', f)));
  await recogniseAll();  // warm, like glyphscan
  const cpuBefore = process.cpuUsage();
  const start = process.hrtime.bigint();
  const results = await recogniseAll();
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuBefore);
  await scheduler.terminate();
  return { seconds, texts: results.map((r) => r.data.text),
    cpuSeconds: (cpu.user + cpu.system) / 1e6 };
}

async function runCommandLine(files, parallel) {
  const texts = [];
  let peakKb = 0;
  let cpuSeconds = 0;
  const start = process.hrtime.bigint();
  await pool(files.length, parallel, (i) => new Promise((resolve, reject) => {
    const child = spawn('/usr/bin/time', ['-f', 'maxrss=%M cpu=%U+%S', 'tesseract', files[i], 'stdout'],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', reject);
    child.on('close', () => {
      texts[i] = out;
      const match = /maxrss=(\d+)/.exec(err);
      peakKb = Math.max(peakKb, match ? Number(match[1]) : 0);
      const cpu = /cpu=([\d.]+)\+([\d.]+)/.exec(err);
      cpuSeconds += cpu ? Number(cpu[1]) + Number(cpu[2]) : 0;
      resolve();
    });
  }));
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  // Processes run side by side, so that many of them are resident at once.
  return { seconds, texts, peakMemoryKb: peakKb * parallel, cpuSeconds };
}

// Memory over many consecutive calls (fast level, files and bytes alternately): resident size
// after a tenth of the calls, once every engine and pool is warm, and at the end.
async function runMemory(files, calls) {
  const glyphscan = require(path.join(repoRoot, 'glyphscan'));
  const buffers = files.map((f) => fs.readFileSync(f));
  const rssMb = () => process.memoryUsage().rss / 2 ** 20;
  let warm = 0;
  const samples = [];
  for (let i = 0; i < calls; i += 1) {
    const options = { recognitionLevel: 0 };
    if (i % 2 === 0) {
      await glyphscan.recognize(files[i % files.length], options);
    } else {
      await glyphscan.recognizeBuffer(buffers[i % buffers.length], options);
    }
    if (i === Math.floor(calls / 10)) {
      warm = rssMb();
    }
    if (i % Math.floor(calls / 10) === 0) {
      samples.push(Math.round(rssMb()));
    }
  }
  const end = rssMb();
  return { calls, warmRssMb: warm, endRssMb: end, growth: (end - warm) / warm, samples };
}

async function child(mode, parallel, count, memoryCalls) {
  const images = JSON.parse(fs.readFileSync(path.join(imageDirectory, 'truth.json'), 'utf8'))
    .slice(0, count);
  const files = images.map((image) => image.file);
  let outcome;
  if (mode === 'glyphscan-fast') outcome = await runGlyphscan(files, parallel, 0);
  if (mode === 'glyphscan-accurate') outcome = await runGlyphscan(files, parallel, 1);
  if (mode === 'tesseract.js') outcome = await runTesseractJs(files, parallel);
  if (mode === 'tesseract-cli') outcome = await runCommandLine(files, parallel);
  if (mode === 'memory') outcome = await runMemory(files, memoryCalls);
  outcome.peakMemoryKb = outcome.peakMemoryKb || process.resourceUsage().maxRSS;
  process.stdout.write(JSON.stringify(outcome));
}

// --- parent ---------------------------------------------------------------------------------

function measure(mode, parallel, count, memoryCalls) {
  const output = execFileSync(process.execPath,
    [__filename, '--child', mode, '--parallel', String(parallel), '--count', String(count),
      '--memory-calls', String(memoryCalls)],
    { maxBuffer: 64 << 20, stdio: ['ignore', 'pipe', 'ignore'] });
  return JSON.parse(output);
}

function main() {
  const parallel = option('parallel', os.availableParallelism());
  const count = option('count', 60);
  const memoryCalls = option('memory-calls', 1000);
  const only = process.argv.includes('--only')
    ? process.argv[process.argv.indexOf('--only') + 1].split(',') : null;
  const images = makeImages(imageDirectory, Math.max(count, 60)).slice(0, count);
  const modes = ['glyphscan-fast', 'glyphscan-accurate', 'tesseract-cli', 'tesseract.js']
    .filter((m) => !only || only.includes(m));
  console.log(`${images.length} images, parallelism ${parallel}, ${os.cpus().length} cores`);
  console.log('contestant            images/s   CPU ms/image   CER      peak MB   notes');
  const rows = {};
  for (const mode of modes) {
    const outcome = measure(mode, parallel, count, memoryCalls);
    const row = {
      rate: images.length / outcome.seconds,
      cpuPerImage: (1000 * outcome.cpuSeconds) / images.length,
      cer: characterErrorRate(images, outcome.texts),
      peakMb: outcome.peakMemoryKb / 1024,
    };
    rows[mode] = row;
    const notes = outcome.peakThreads
      ? `threads ${outcome.peakThreads}, cpu/wall ${(outcome.cpuSeconds / outcome.seconds)
        .toFixed(2)}` : '';
    console.log(`${mode.padEnd(20)} ${row.rate.toFixed(2).padStart(9)}  ${row.cpuPerImage
      .toFixed(0).padStart(12)}  ${(100 * row.cer).toFixed(2).padStart(6)}%  ${row.peakMb
      .toFixed(0).padStart(7)}   ${notes}`);
  }
  const ratio = (a, b) => (rows[a] && rows[b]
    ? `${(rows[a].rate / rows[b].rate).toFixed(2)}x by wall clock, ${(rows[b].cpuPerImage
      / rows[a].cpuPerImage).toFixed(2)}x by CPU time` : '-');
  const cerRatio = (a, b) => (rows[a] && rows[b] && rows[b].cer > 0
    ? (rows[a].cer / rows[b].cer).toFixed(3) : '-');
  console.log(`fast throughput vs tesseract.js: ${ratio('glyphscan-fast', 'tesseract.js')}`);
  console.log(`fast throughput vs command line: ${ratio('glyphscan-fast', 'tesseract-cli')}`);
  console.log(`accurate CER vs command line: ${cerRatio('glyphscan-accurate', 'tesseract-cli')}, ` +
    `vs tesseract.js: ${cerRatio('glyphscan-accurate', 'tesseract.js')}`);
  if (!only || only.includes('memory')) {
    const memory = measure('memory', parallel, count, memoryCalls);
    console.log(`memory over ${memory.calls} consecutive calls: ${memory.warmRssMb.toFixed(1)} MB ` +
      `after warm-up, ${memory.endRssMb.toFixed(1)} MB at the end, growth ` +
      `${(100 * memory.growth).toFixed(1)}% (samples ${memory.samples.join(', ')})`);
  }
}

if (process.argv.includes('--child')) {
  const mode = process.argv[process.argv.indexOf('--child') + 1];
  child(mode, option('parallel', 2), option('count', 60), option('memory-calls', 1000))
    .catch((error) => { console.error(error); process.exit(1); });
} else {
  main();
}
