// The back office process: one HTTP server on 127.0.0.1 (REST, sync stream, control API, socket.io on
// "/ws") and the printer sinks. Route modules in routes/ register their handlers on its router.
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");

const { Contract } = require("./contract");
const { Control } = require("./control");
const { PrinterSink } = require("./printers");
const { Router, HttpError } = require("./router");
const { Store, loadSchema, seedProblems } = require("./store");
const { generate } = require("../large_seed");

const MAX_BODY = 16 * 1024 * 1024;
// "Caixa" takes the receipts of a terminal whose seed makes it the finalization printer.
const PRINTERS = ["Cozinha", "Bar", "Caixa"];

/// The terminal's configuration lines for a back office at this HTTP port.
function envLines(port) {
  const base = `http://127.0.0.1:${port}`;
  return [
    `COMPARTILHADOR_SOCKET_IO_URL=${base}`,
    `LOCALIDADES_BASE_URL=${base}/localidades`,
    `POWERSYNC_SERVICE=${base}`,
    `POWERSYNC_AUTH_URL=${base}/api/v1/powersync/token`,
    `BACKEND_BASE_URL=${base}/api/v1`,
    `COMPARTILHADOR_BASE_URL=${base}/compartilhador/api/v1`,
    `GESTOR_BASE_URL=${base}/gestor`,
  ];
}

/// Reads and checks the seed, grown to a large restaurant when largeSize is given; throws naming every problem.
function readSeed(file, schema, largeSize) {
  let seed;
  try {
    seed = JSON.parse(fs.readFileSync(file, "utf8"));
  } catch (error) {
    throw new Error(`semente ilegível (${file}): ${error.message}`);
  }
  if (largeSize) seed = generate(seed, largeSize);
  const problems = seedProblems(schema, seed.tabelas);
  if (!Array.isArray(seed.acessos) || seed.acessos.length === 0) problems.push('"acessos" deve listar ao menos um login');
  if (problems.length > 0) throw new Error(`semente recusada (${file}):\n  ${problems.join("\n  ")}`);
  return seed;
}

/// The seed with the printer sinks' ports in place of their markers ("$PORTA_COZINHA", "$PORTA_BAR", "$PORTA_CAIXA").
function withPorts(tables, sinks) {
  const text = JSON.stringify(tables).replace(/"\$PORTA_([A-Z]+)"/g, (marker, name) => {
    const sink = sinks.find((s) => s.name.toUpperCase() === name);
    return sink ? JSON.stringify(String(sink.port)) : marker;
  });
  return JSON.parse(text);
}

function readBody(request) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    request.on("data", (chunk) => {
      size += chunk.length;
      if (size > MAX_BODY) {
        reject(new HttpError(413, "Corpo grande demais"));
        request.destroy();
        return;
      }
      chunks.push(chunk);
    });
    request.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    request.on("error", reject);
  });
}

function send(response, status, body, contentType = "application/json; charset=utf-8") {
  if (response.headersSent || response.destroyed) return;
  if (status === 204 || body === undefined || body === null) {
    response.writeHead(status);
    response.end();
    return;
  }
  const text = typeof body === "string" ? body : JSON.stringify(body);
  response.writeHead(status, { "Content-Type": contentType, "Content-Length": Buffer.byteLength(text) });
  response.end(text);
}

class App {
  constructor({ seedFile, dataDir, largeSeed }) {
    this.schema = loadSchema();
    this.seedFile = seedFile;
    this.seed = readSeed(seedFile, this.schema, largeSeed);
    this.dataDir = dataDir;
    this.router = new Router();
    this.control = new Control();
    this.store = new Store(this.schema);
    this.printers = PRINTERS.map((name) => new PrinterSink(name, path.join(dataDir, "impressoras", name)));
    this.hooks = { reset: [] };
    this.sessions = new Map();
    this.server = http.createServer((request, response) => {
      this.handle(request, response).catch((error) => {
        process.stderr.write(`erro interno: ${error.stack}\n`);
        send(response, 500, { mensagem: "Erro interno do back office de teste" });
      });
    });
    for (const file of fs.readdirSync(path.join(__dirname, "..", "routes")).sort()) {
      if (file.endsWith(".js")) require(path.join(__dirname, "..", "routes", file)).register(this);
    }
    this.contract = new Contract(this.schema);
    const undescribed = this.contract.missing(this.router.list());
    if (undescribed.length > 0) throw new Error(`rotas sem descrição no contrato: ${undescribed.join(", ")}`);
    // Every contract problem since the start: a reset does not forget them, and the file outlives a back office
    // that went away or stopped.
    this.contractProblems = [];
    this.contractFile = path.join(dataDir, "contract-problems.ndjson");
  }

  /// Keeps the problems of one request: in its log entry, in the list of the control API and in the file.
  recordContractProblems(entry, route, problems) {
    const record = { seq: this.contractProblems.length + 1, time: new Date().toISOString(), route, problems };
    if (entry) entry.contract = problems;
    this.contractProblems.push(record);
    fs.mkdirSync(this.dataDir, { recursive: true });
    fs.appendFileSync(this.contractFile, `${JSON.stringify(record)}\n`);
  }

  /// Registers a callback run on every reset, after the store is back at the seed.
  onReset(callback) { this.hooks.reset.push(callback); }

  async reset() {
    this.control.reset();
    this.sessions.clear();
    this.store.clear();
    this.store.load(withPorts(this.seed.tabelas, this.printers));
    for (const sink of this.printers) await sink.reset();
    for (const callback of this.hooks.reset) callback();
    this.store.changed();
  }

  // ---- sessions: the back office's bearer tokens and the sync service's tokens ----

  /// A login of the seed ("acessos") with this user name and password, or nothing.
  account(username, password) {
    return this.seed.acessos.find((a) => a.username === username && a.password === password);
  }

  issueToken(kind, account, terminalId) {
    const token = `${kind}-${crypto.randomBytes(18).toString("hex")}`;
    this.sessions.set(token, { kind, account, terminalId: terminalId || account.terminalId });
    return token;
  }

  /// The session of "<scheme> <token>", or a 401.
  requireToken(ctx, kind, scheme = "Bearer") {
    const header = ctx.headers.authorization || "";
    const prefix = `${scheme} `;
    const session = header.startsWith(prefix) ? this.sessions.get(header.slice(prefix.length).trim()) : undefined;
    if (!session || session.kind !== kind) throw new HttpError(401, "Token ausente ou inválido");
    return session;
  }

  sessionOfSocketToken(auth) {
    return this.sessionOf(auth);
  }

  /// The back office session of an "Authorization" value "Bearer <token>", or nothing.
  sessionOf(authorization) {
    const token = typeof authorization === "string" && authorization.startsWith("Bearer ") ? authorization.slice(7).trim() : "";
    const session = this.sessions.get(token);
    return session && session.kind === "sessao" ? session : undefined;
  }

  // ---- the HTTP pipeline ----

  async handle(request, response) {
    const url = new URL(request.url, "http://127.0.0.1");
    let bodyText;
    try {
      bodyText = await readBody(request);
    } catch (error) {
      send(response, error.status || 400, { mensagem: error.message });
      return;
    }
    const isControl = url.pathname.startsWith("/_control/");
    const entry = isControl ? null : this.control.record(request, bodyText);
    let loseAnswer = false;
    // A refusal says why under the key its caller reads, known once the route is.
    let errorKey = "mensagem";
    const answer = (status, body, contentType) => {
      if (entry) entry.status = status;
      // The request took effect; the connection goes before the answer does.
      if (loseAnswer) {
        request.socket.destroy();
        return;
      }
      send(response, status, body, contentType);
    };
    const refuse = (status, reason) => {
      if (entry) entry.reason = reason;
      answer(status, { [errorKey]: reason });
    };

    let found;
    try {
      found = this.router.match(request.method, url.pathname);
    } catch (error) {
      refuse(error.status || 400, error.message);
      return;
    }
    if (!found.route) {
      const problems = entry ? this.contract.unknownRouteProblems(request.method, url.pathname) : [];
      if (problems.length > 0) this.recordContractProblems(entry, `${request.method} ${url.pathname}`, problems);
      if (found.allowed.length > 0) refuse(405, `Método ${request.method} não aceito em ${url.pathname}`);
      else refuse(404, `Rota desconhecida: ${request.method} ${url.pathname}`);
      return;
    }

    const route = `${found.route.method} ${found.route.pattern}`;
    errorKey = this.contract.errorKey(route);
    if (entry) {
      const problems = this.contract.problems(route, {
        headers: request.headers,
        params: found.params,
        query: Object.fromEntries(url.searchParams),
        bodyText,
        session: this.sessionOf(request.headers.authorization),
      });
      if (problems.length > 0) {
        this.recordContractProblems(entry, `${request.method} ${url.pathname}`, problems);
        entry.reason = `Requisição fora do contrato: ${problems.join("; ")}`;
        answer(422, { [errorKey]: entry.reason, problemas: problems });
        return;
      }
    }

    if (entry) {
      const fault = this.control.takeFault(request.method, url.pathname);
      if (fault) {
        entry.fault = fault.kind;
        if (fault.kind === "drop") {
          entry.status = 0;
          request.socket.destroy();
          return;
        }
        if (fault.kind === "status") {
          const mensagem = fault.mensagem === null ? `Falha simulada ${fault.status}` : fault.mensagem;
          answer(fault.status, fault.body !== null ? fault.body : { [errorKey]: mensagem });
          return;
        }
        if (fault.kind === "unauthorized") {
          answer(401, { [errorKey]: "Sessão expirada (simulada)" });
          return;
        }
        if (fault.kind === "lose_answer") loseAnswer = true;
        else await new Promise((resolve) => setTimeout(resolve, fault.ms));
      }
    }

    let body = null;
    if (bodyText.trim() !== "") {
      const type = request.headers["content-type"] || "";
      if (type.includes("json") || /^\s*[{[]/.test(bodyText)) {
        try {
          body = JSON.parse(bodyText);
        } catch (error) {
          refuse(400, `Corpo JSON inválido: ${error.message}`);
          return;
        }
      } else {
        body = bodyText;
      }
    }

    const ctx = {
      request,
      response,
      params: found.params,
      query: Object.fromEntries(url.searchParams),
      headers: request.headers,
      body,
      entry,
      answer,
    };
    const opsBefore = this.store.lastOpId();
    try {
      const result = await found.route.handler(ctx);
      // What the request changed in the store: a repeated upload that changed it again was applied twice.
      if (entry) entry.applied = this.store.lastOpId() - opsBefore;
      if (result === undefined) return; // the handler answered itself
      answer(result.status, result.body, result.contentType);
    } catch (error) {
      if (!(error instanceof HttpError)) throw error;
      refuse(error.status, error.message);
    }
  }

  // ---- start and stop ----

  async listen(portBase) {
    const listenOn = (server, port) =>
      new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, "127.0.0.1", () => resolve(server.address().port));
      });
    const portOf = (offset) => (portBase === 0 ? 0 : portBase + offset);
    const taken = (error, port) =>
      error.code === "EADDRINUSE" ? new Error(`a porta 127.0.0.1:${port} já está em uso`) : error;
    if (portBase === 0) {
      // Tests stop this back office and start it again on the same port, which must still be free then. A
      // port below the system's ephemeral range (32768 up) is one no connection or free-port request of any
      // other process is handed meanwhile.
      for (let attempt = 0; ; ++attempt) {
        const port = 20000 + Math.floor(Math.random() * 12000);
        try {
          this.port = await listenOn(this.server, port);
          break;
        } catch (error) {
          if (error.code !== "EADDRINUSE" || attempt === 50) throw taken(error, port);
        }
      }
    } else {
      try {
        this.port = await listenOn(this.server, portOf(0));
      } catch (error) {
        throw taken(error, portOf(0));
      }
    }
    for (const [i, sink] of this.printers.entries()) {
      try {
        await sink.listen(portOf(i + 1));
      } catch (error) {
        throw taken(error, portOf(i + 1));
      }
    }
    await this.reset();
    fs.mkdirSync(this.dataDir, { recursive: true });
    fs.writeFileSync(path.join(this.dataDir, "terminal.env"), envLines(this.port).join("\n") + "\n");
    return this.port;
  }

  /// The back office goes away as a lost link would show it: its HTTP port closes, every open request,
  /// sync stream and socket is cut. The printer sinks, on the store's own network, stay. Its state stays
  /// too, so that comeBack() is the same back office answering again.
  goAway() {
    if (this.away) return Promise.resolve();
    this.away = true;
    if (this.io) this.io.disconnectSockets(true);
    const closed = new Promise((resolve) => this.server.close(() => resolve()));
    this.server.closeAllConnections();
    return closed;
  }

  /// Listens again on the same port.
  comeBack() {
    if (!this.away) return Promise.resolve();
    return new Promise((resolve, reject) => {
      this.server.once("error", reject);
      this.server.listen(this.port, "127.0.0.1", () => {
        this.server.removeListener("error", reject);
        this.away = false;
        resolve();
      });
    });
  }

  close() {
    for (const sink of this.printers) sink.close();
    if (this.io) this.io.close();
    this.server.closeAllConnections();
    this.server.close();
  }
}

module.exports = { App, HttpError, envLines, readSeed, send, PRINTERS };
