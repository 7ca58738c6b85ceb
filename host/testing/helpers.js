'use strict';

// Shared by the suites (kept outside test/, where every file would be run as a suite): where the fixtures live, and clients that are always closed after a
// test so no bridge process outlives the suite.
const path = require('node:path');
const { afterEach } = require('node:test');
const { CaretLink } = require('..');

const fakeBridgePath = path.join(__dirname, 'fake_bridge.js');
const buildDirectory = path.join(__dirname, '..', '..', 'build');

// Call inside a describe(): every client opened through the returned function is closed after
// each test of that block.
function trackedClients() {
  const clients = [];
  afterEach(async () => {
    await Promise.all(clients.splice(0).map((client) => client.close()));
  });
  return (options) => {
    const client = new CaretLink(options);
    clients.push(client);
    return client;
  };
}

function fakeBridge(open, args = [], options = {}) {
  return open({ path: fakeBridgePath, args, ...options });
}

function processIsGone(pid) {
  try {
    process.kill(pid, 0);
    return false;
  } catch (error) {
    return error.code === 'ESRCH';
  }
}

function nextEvent(emitter, name) {
  return new Promise((resolve) => emitter.once(name, resolve));
}

module.exports = { fakeBridgePath, buildDirectory, trackedClients, fakeBridge, processIsGone, nextEvent };
