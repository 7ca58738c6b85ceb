'use strict';

// Compares glyphscan's recognizeBatch (both levels) with tesseract.js (a scheduler of workers) and
// the Tesseract command line (one process per image) on two sets of images, at the same
// parallelism: rendered screenshot-like images, and real screenshots of applications taken at the
// start of the run. Each contestant runs in a child process of its own so that its peak memory is
// its own. Usage:
//   node run.js [--parallel N] [--sets generated,screenshots] [--only MODE,...]
//               [--memory-calls N] [--keep-screenshots] [--dump]

const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { makeImages } = require('./make_images');

const repoRoot = path.join(__dirname, '..', '..');
const outDirectory = path.join(repoRoot, 'bench', 'out', 'glyphscan');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}

// White space is collapsed; Chinese is compared without any (it has no spaces between words, and
// where a reader puts them between characters is no error).
function normalise(text, language) {
  const collapsed = (text || '').replace(/\s+/g, ' ').trim();
  return [...(language === 'zh' ? collapsed.replace(/ /g, '') : collapsed)];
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

// Edit distance over the known text of the images in `language`; null when there are none.
function characterErrorRate(images, texts, language) {
  let errors = 0;
  let total = 0;
  images.forEach((image, i) => {
    if (image.language !== language) {
      return;
    }
    const truth = normalise(image.text, language);
    errors += editDistance(normalise(texts[i], language), truth);
    total += truth.length;
  });
  return total > 0 ? errors / total : null;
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

// --- the two image sets ------------------------------------------------------------------------

// Rendered screenshot-like images (make_images.js), English.
function generatedSet() {
  const directory = path.join(outDirectory, 'images');
  return makeImages(directory, 60).map((image) => ({ ...image, language: 'en' }));
}

// Real screenshots of applications, taken now in a private desktop (take_screenshots.py).
function screenshotSet() {
  const directory = path.join(outDirectory, 'screenshots');
  fs.rmSync(directory, { recursive: true, force: true });
  execFileSync(path.join(repoRoot, 'scripts', 'with-desktop'),
    ['/usr/bin/python3', path.join(__dirname, 'take_screenshots.py'), directory],
    { stdio: ['ignore', 'ignore', 'ignore'] });
  return readSet('screenshots');
}

function readSet(name) {
  const directory = path.join(outDirectory, name === 'generated' ? 'images' : 'screenshots');
  return JSON.parse(fs.readFileSync(path.join(directory, 'truth.json'), 'utf8'))
    .map((image) => ({ language: 'en', ...image }));
}

// What each contestant is told about the languages of an image.
const LANGUAGES = {
  en: { glyphscan: 'en-US', tesseract: 'eng' },
  zh: { glyphscan: 'zh-Hans,en-US', tesseract: 'chi_sim+eng' },
};

// Runs `recognise(language, indices)` for the images of each language in turn and puts the texts
// back in the set's order.
async function byLanguage(images, recognise) {
  const texts = [];
  for (const language of Object.keys(LANGUAGES)) {
    const indices = images.map((image, i) => (image.language === language ? i : -1))
      .filter((i) => i >= 0);
    if (indices.length > 0) {
      const found = await recognise(language, indices);
      indices.forEach((index, k) => { texts[index] = found[k]; });
    }
  }
  return texts;
}

// --- contestants, each run in its own child process -------------------------------------------

async function runGlyphscan(images, parallel, level) {
  const glyphscan = require(path.join(repoRoot, 'glyphscan'));
  const recogniseAll = () => byLanguage(images, async (language, indices) => {
    const options = { maxThreads: parallel,
      ocrOptions: { recognitionLevel: level, languages: LANGUAGES[language].glyphscan } };
    const results = await glyphscan.recognizeBatch(indices.map((i) => images[i].file), options);
    return results.map((r) => r.text);
  });
  await recogniseAll();  // warm: engines loaded on the pool threads
  let peakThreads = threadCount();
  const sampler = setInterval(() => { peakThreads = Math.max(peakThreads, threadCount()); }, 20);
  const cpuBefore = process.cpuUsage();
  const start = process.hrtime.bigint();
  const texts = await recogniseAll();
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuBefore);
  clearInterval(sampler);
  return { seconds, texts, peakThreads, cpuSeconds: (cpu.user + cpu.system) / 1e6 };
}

// tesseract.js reads every model from one folder: the npm data packages' files are linked there.
function tesseractJsModels() {
  const directory = path.join(outDirectory, 'tesseract.js-models');
  fs.mkdirSync(directory, { recursive: true });
  for (const model of ['eng', 'chi_sim']) {
    const link = path.join(directory, `${model}.traineddata.gz`);
    if (!fs.existsSync(link)) {
      fs.symlinkSync(path.join(__dirname, 'node_modules', '@tesseract.js-data', model,
        '4.0.0_best_int', `${model}.traineddata.gz`), link);
    }
  }
  return directory;
}

async function runTesseractJs(images, parallel) {
  const { createWorker, createScheduler } = require('tesseract.js');
  const langPath = tesseractJsModels();
  const schedulers = {};
  for (const language of new Set(images.map((image) => image.language))) {
    const scheduler = createScheduler();
    for (let i = 0; i < parallel; i += 1) {
      scheduler.addWorker(await createWorker(LANGUAGES[language].tesseract.split('+'), 1,
        { langPath, cacheMethod: 'none', gzip: true }));
    }
    schedulers[language] = scheduler;
  }
  const recogniseAll = () => byLanguage(images, async (language, indices) => {
    const results = await Promise.all(indices.map((i) =>
      schedulers[language].addJob('recognize', images[i].file)));
    return results.map((r) => r.data.text);
  });
  await recogniseAll();  // warm, like glyphscan
  const cpuBefore = process.cpuUsage();
  const start = process.hrtime.bigint();
  const texts = await recogniseAll();
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuBefore);
  await Promise.all(Object.values(schedulers).map((s) => s.terminate()));
  return { seconds, texts, cpuSeconds: (cpu.user + cpu.system) / 1e6 };
}

async function runCommandLine(images, parallel) {
  const texts = [];
  let peakKb = 0;
  let cpuSeconds = 0;
  const start = process.hrtime.bigint();
  await pool(images.length, parallel, (i) => new Promise((resolve, reject) => {
    const child = spawn('/usr/bin/time', ['-f', 'maxrss=%M cpu=%U+%S', 'tesseract',
      images[i].file, 'stdout', '-l', LANGUAGES[images[i].language].tesseract],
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
async function runMemory(images, calls) {
  const glyphscan = require(path.join(repoRoot, 'glyphscan'));
  const files = images.map((image) => image.file);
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

async function child(mode, setName, parallel, memoryCalls) {
  const images = readSet(setName);
  let outcome;
  if (mode === 'glyphscan-fast') outcome = await runGlyphscan(images, parallel, 0);
  if (mode === 'glyphscan-accurate') outcome = await runGlyphscan(images, parallel, 1);
  if (mode === 'tesseract.js') outcome = await runTesseractJs(images, parallel);
  if (mode === 'tesseract-cli') outcome = await runCommandLine(images, parallel);
  if (mode === 'memory') outcome = await runMemory(images, memoryCalls);
  outcome.peakMemoryKb = outcome.peakMemoryKb || process.resourceUsage().maxRSS;
  process.stdout.write(JSON.stringify(outcome));
}

// --- parent ---------------------------------------------------------------------------------

function measure(mode, setName, parallel, memoryCalls) {
  const output = execFileSync(process.execPath,
    [__filename, '--child', mode, '--set', setName, '--parallel', String(parallel),
      '--memory-calls', String(memoryCalls)],
    { maxBuffer: 64 << 20, stdio: ['ignore', 'pipe', 'inherit'] });
  return JSON.parse(output);
}

const percent = (value) => (value === null ? '-' : `${(100 * value).toFixed(2)}%`);

function report(setName, images, parallel, modes, memoryCalls) {
  const counts = Object.keys(LANGUAGES)
    .map((language) => `${images.filter((image) => image.language === language).length} ${language}`);
  console.log(`\n## ${setName}: ${images.length} images (${counts.join(', ')}), ` +
    `parallelism ${parallel}, ${os.cpus().length} cores\n`);
  console.log('| contestant | images/s | CPU ms/image | CER en | CER zh | peak MB | notes |');
  console.log('|---|---|---|---|---|---|---|');
  const rows = {};
  for (const mode of modes) {
    const outcome = measure(mode, setName, parallel, memoryCalls);
    const row = {
      rate: images.length / outcome.seconds,
      cpuPerImage: (1000 * outcome.cpuSeconds) / images.length,
      cer: Object.fromEntries(Object.keys(LANGUAGES)
        .map((language) => [language, characterErrorRate(images, outcome.texts, language)])),
      peakMb: outcome.peakMemoryKb / 1024,
    };
    rows[mode] = row;
    if (process.argv.includes('--dump')) {
      fs.writeFileSync(path.join(outDirectory, `${setName}-${mode}.json`),
        JSON.stringify(images.map((image, i) => ({ file: image.file, truth: image.text,
          text: outcome.texts[i] })), null, 1));
    }
    const notes = outcome.peakThreads
      ? `threads ${outcome.peakThreads}, cpu/wall ${(outcome.cpuSeconds / outcome.seconds)
        .toFixed(2)}` : '';
    console.log(`| ${mode} | ${row.rate.toFixed(2)} | ${row.cpuPerImage.toFixed(0)} | ` +
      `${percent(row.cer.en)} | ${percent(row.cer.zh)} | ${row.peakMb.toFixed(0)} | ${notes} |`);
  }
  const ratio = (a, b) => (rows[a] && rows[b]
    ? `${(rows[a].rate / rows[b].rate).toFixed(2)}x by wall clock, ${(rows[b].cpuPerImage
      / rows[a].cpuPerImage).toFixed(2)}x by CPU time` : '-');
  console.log(`\nfast vs tesseract.js: ${ratio('glyphscan-fast', 'tesseract.js')}; ` +
    `accurate vs tesseract.js: ${ratio('glyphscan-accurate', 'tesseract.js')}`);
}

function main() {
  const parallel = option('parallel', os.availableParallelism());
  const memoryCalls = option('memory-calls', 1000);
  const only = process.argv.includes('--only')
    ? process.argv[process.argv.indexOf('--only') + 1].split(',') : null;
  const setNames = process.argv.includes('--sets')
    ? process.argv[process.argv.indexOf('--sets') + 1].split(',') : ['generated', 'screenshots'];
  const modes = ['glyphscan-fast', 'glyphscan-accurate', 'tesseract.js', 'tesseract-cli']
    .filter((m) => !only || only.includes(m));
  for (const setName of setNames) {
    let images;
    if (setName === 'generated') {
      images = generatedSet();
    } else {
      images = process.argv.includes('--keep-screenshots') ? readSet(setName) : screenshotSet();
    }
    report(setName, images, parallel, modes, memoryCalls);
  }
  if (!only || only.includes('memory')) {
    const memory = measure('memory', setNames[setNames.length - 1], parallel, memoryCalls);
    console.log(`\nmemory over ${memory.calls} consecutive calls: ${memory.warmRssMb.toFixed(1)} MB ` +
      `after warm-up, ${memory.endRssMb.toFixed(1)} MB at the end, growth ` +
      `${(100 * memory.growth).toFixed(1)}% (samples ${memory.samples.join(', ')})`);
  }
}

if (process.argv.includes('--child')) {
  const mode = process.argv[process.argv.indexOf('--child') + 1];
  const setName = process.argv[process.argv.indexOf('--set') + 1];
  child(mode, setName, option('parallel', 2), option('memory-calls', 1000))
    .catch((error) => { console.error(error); process.exit(1); });
} else {
  main();
}
