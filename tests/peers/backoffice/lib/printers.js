// Raw TCP printer sinks: each connection is one job, kept as a file once the terminal closes it. A test
// can make a sink refuse connections, stop reading or close in the middle of a job.
"use strict";

const fs = require("fs");
const net = require("net");
const path = require("path");

const MODES = ["none", "refuse", "stall", "close_mid_job"];

class PrinterSink {
  constructor(name, folder) {
    this.name = name;
    this.folder = folder;
    this.mode = "none";
    this.jobs = [];
    this.port = 0;
    this.sockets = new Set();
    this.server = net.createServer((socket) => this.accept(socket));
  }

  listen(port) {
    return new Promise((resolve, reject) => {
      const failed = (error) => reject(error);
      this.server.once("error", failed);
      this.server.listen(port, "127.0.0.1", () => {
        this.server.off("error", failed);
        this.port = this.server.address().port;
        resolve(this.port);
      });
    });
  }

  accept(socket) {
    this.sockets.add(socket);
    socket.on("close", () => this.sockets.delete(socket));
    socket.on("error", () => {});
    const chunks = [];
    socket.on("data", (chunk) => {
      chunks.push(chunk);
      if (this.mode === "close_mid_job") socket.destroy();
    });
    socket.on("end", () => {
      socket.end();
      if (this.mode === "close_mid_job") return;
      this.keep(Buffer.concat(chunks));
    });
    // Reads nothing until the fault is switched off, so the terminal's writes back up.
    if (this.mode === "stall") socket.pause();
  }

  keep(bytes) {
    if (bytes.length === 0) return;
    fs.mkdirSync(this.folder, { recursive: true });
    const file = path.join(this.folder, `${String(this.jobs.length + 1).padStart(4, "0")}.bin`);
    fs.writeFileSync(file, bytes);
    this.jobs.push({ file, bytes: bytes.length, time: new Date().toISOString() });
  }

  /// "refuse" stops listening, so connecting fails as with a printer switched off; any other mode
  /// listens again on the same port.
  async setMode(mode) {
    if (!MODES.includes(mode)) throw new Error(`modo deve ser um de ${MODES.join(", ")}`);
    const wasRefusing = this.mode === "refuse";
    this.mode = mode;
    if (mode === "refuse" && !wasRefusing) {
      await new Promise((resolve) => this.server.close(() => resolve()));
    } else if (mode !== "refuse" && wasRefusing) {
      await this.listen(this.port);
    }
    if (mode === "none") {
      for (const socket of this.sockets) socket.resume();
    }
  }

  async reset() {
    await this.setMode("none");
    this.jobs = [];
    fs.rmSync(this.folder, { recursive: true, force: true });
  }

  close() {
    for (const socket of this.sockets) socket.destroy();
    this.server.close();
  }
}

module.exports = { PrinterSink, MODES };
