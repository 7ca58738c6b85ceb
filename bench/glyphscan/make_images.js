'use strict';

// Renders screenshot-like images with known text: interface text of several sizes in light and
// dark themes, muted grey text, coloured buttons, some saved as JPEG with visible artefacts.
// Deterministic: the same seed gives the same images. Writes <dir>/NN.{png,jpg} and truth.json.

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const PHRASES = [
  'Save changes', 'Cancel', 'Open Recent', 'Settings', 'Downloads', 'Show all tabs',
  'Updated 3 minutes ago', 'Sign in with your account', 'Search files and folders',
  'Notifications are turned off', 'Storage almost full', 'Version 4.12.7 (build 2281)',
  'Last backup: Yesterday at 18:42', 'invoice_2024_march.pdf', 'Quarterly report draft',
  'Share with team members', 'Move to Trash', 'Replace existing file?', 'Keyboard shortcuts',
  'Battery 82 percent', 'Wi-Fi connected to Office', 'Meeting starts in 15 minutes',
  'Export as PNG', 'Font size', 'Line spacing 1.5', 'Dark appearance', 'Check for updates',
  'Remember this device', 'Password must contain 8 characters', 'Connected devices',
  'Unread messages (12)', 'Calendar: Team sync', 'Project roadmap.key', 'Add attachment',
  'Reply to all', 'Mark as read', 'Sort by date modified', 'Free space: 128.4 GB',
  'Terminal window 2', 'git commit -m "fix login"', 'Privacy and security',
  'Allow access to microphone', 'Display resolution 2560 x 1440', 'Paste and match style',
];

const THEMES = [
  { name: 'light', background: '#ffffff', text: '#1d1d1f', muted: '#8e8e93' },
  { name: 'light-grey', background: '#f2f2f7', text: '#1c1c1e', muted: '#6e6e73' },
  { name: 'dark', background: '#1e1e1e', text: '#e5e5e7', muted: '#98989d' },
  { name: 'dark-blue', background: '#1c2433', text: '#d8dee9', muted: '#7b8496' },
];
const BUTTON_COLOURS = ['#0a84ff', '#34c759', '#ff3b30', '#5e5ce6'];
const FONTS = ['DejaVu-Sans', 'DejaVu-Sans-Bold', 'DejaVu-Serif', 'DejaVu-Sans-Mono'];
const SIZES = [9, 10, 11, 12, 13, 14, 16, 20];

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function makeImage(index, directory, next) {
  const pick = (list) => list[Math.floor(next() * list.length)];
  const theme = THEMES[index % THEMES.length];
  const size = SIZES[index % SIZES.length];
  const font = pick(FONTS);
  const lineCount = 3 + Math.floor(next() * 5);
  const width = 380 + Math.floor(next() * 5) * 100;
  const lineHeight = Math.round(size * 2.2);
  const args = ['-size', `${width}x${Math.round(lineHeight * (lineCount + 3))}`,
    `xc:${theme.background}`, '-font', font, '-pointsize', String(size)];
  const truth = [];
  let y = lineHeight;
  for (let line = 0; line < lineCount; line += 1) {
    const text = pick(PHRASES);
    const colour = next() < 0.3 ? theme.muted : theme.text;
    args.push('-fill', colour, '-annotate', `+${12 + Math.floor(next() * 20)}+${y}`, text);
    truth.push(text);
    y += lineHeight;
  }
  // A button: light text on a coloured rounded rectangle.
  const label = pick(['OK', 'Continue', 'Install Now', 'Send', 'Upgrade', 'Allow']);
  const buttonWidth = Math.round(label.length * size * 0.75 + size * 2);
  const top = y - Math.round(size * 0.4);
  args.push('-fill', pick(BUTTON_COLOURS), '-draw',
    `roundrectangle 12,${top} ${12 + buttonWidth},${top + Math.round(size * 2)} 5,5`,
    '-fill', '#ffffff', '-annotate', `+${12 + size}+${top + Math.round(size * 1.4)}`, label);
  truth.push(label);
  const jpeg = index % 3 === 2;
  const file = path.join(directory, `${String(index).padStart(2, '0')}.${jpeg ? 'jpg' : 'png'}`);
  if (jpeg) {
    args.push('-quality', '60');
  }
  args.push(file);
  execFileSync('convert', args);
  return { file, text: truth.join('\n'), theme: theme.name, size };
}

function makeImages(directory, count = 60, seed = 7) {
  fs.mkdirSync(directory, { recursive: true });
  const truthFile = path.join(directory, 'truth.json');
  if (fs.existsSync(truthFile)) {
    const existing = JSON.parse(fs.readFileSync(truthFile, 'utf8'));
    if (existing.length === count) {
      return existing;
    }
  }
  const next = random(seed);
  const images = [];
  for (let i = 0; i < count; i += 1) {
    images.push(makeImage(i, directory, next));
  }
  fs.writeFileSync(truthFile, JSON.stringify(images, null, 1));
  return images;
}

module.exports = { makeImages };

if (require.main === module) {
  const directory = process.argv[2] || path.join(__dirname, '..', 'out', 'glyphscan', 'images');
  console.log(`${makeImages(directory).length} images in ${directory}`);
}
