// The loopback back office: everything the terminal talks to, on 127.0.0.1, in one process.
//
//   node tests/peers/backoffice [--port-base N] [--data DIR] [--seed FILE] [--large-seed ci|full] [--print-env]
//
// The synced tables' schema and the contract's columns are the ones the terminal's build wrote into
// build/<preset>/backoffice (lib/generated.js): PDV_BACKOFFICE_SCHEMA_DIR names that folder; without it the
// newest build's is taken, and the first line on stderr says which. --help prints the usage.
//
// Ports: N is HTTP (back office "/api/v1", sync service, table sharing "/compartilhador/api/v1" and
// "/compartilhador/api/v2", socket.io "/ws", control API "/_control"); N+1, N+2 and N+3 are the printer
// sinks "Cozinha", "Bar" and "Caixa". --port-base 0 takes free ports, the HTTP one below the ephemeral range
// so that it is still free when a test starts the back office again on it. Once listening it writes the
// terminal's configuration lines to DIR/terminal.env and prints one line: {"ready": {...ports and folders}}.
// --print-env prints those configuration lines for port N and exits. --large-seed grows the seed into a big
// restaurant in memory (large_seed.js: ci about 21,600 synced rows, full about 215,100).
//
// "caixa" in the seed: the open cash operation of the seeded terminal and the sales its totals are summed
// from (routes/caixa.js); it is not a synced table.
//
// Routes: every file in routes/ is loaded at start and exports register(app); it adds its handlers with
// app.router.get/post/patch/put/delete("/path/:param", (ctx) => ({ status, body })). ctx has params,
// query, headers and the parsed JSON body; throw new HttpError(status, reason) to refuse (the reason is
// answered as {"mensagem": reason}, or {"message": reason} where the route's caller reads that, and kept in
// the control log). app.requireToken(ctx, "sessao") checks
// the back office's bearer token, app.store holds the synced tables (put/patch/remove, then changed()
// streams the change to every terminal), app.onReset(callback) clears a module's own state.
//
// Control API (never logged, never faulted): GET /_control/log, GET /_control/routes, POST /_control/reset,
// POST|GET|DELETE /_control/faults ({route: "METHOD /path" or a prefix ending in "*", kind: "status" |
// "delay" | "drop" | "unauthorized" | "lose_answer", status, mensagem, ms, times}), GET /_control/printers, POST
// /_control/printers/<name> ({mode: "none" | "refuse" | "stall" | "close_mid_job"}), GET /_control/store/<table>,
// POST /_control/sockets/<socket id>/drop (closes that socket's connection; the client reconnects).
// PUT /_control/store/<table>/<id> (the row's columns; it syncs down like any other change).
// GET /_control/uploads (the uploaded changes applied, in order, as {key, op, table, id}: a transaction sent
// again under an "Idempotency-Key" already applied is answered 204 and not applied twice).
// GET /_control/contract ({problems, divergences}: every request that broke the written contract, and the
// differences this back office keeps on purpose, each with its reason).
//
// The written contract (lib/contract.js) holds every request: a body, query or route outside it is answered
// 422 with the problems named, kept in the request's log entry ("contract"), in GET /_control/contract and in
// DATA/contract-problems.ndjson (one JSON line each; a reset forgets none). The root ("/") answers 404 as an
// API server does; the terminal's connectivity probe counts any answer as reachable.
//
// SIGUSR1 takes the HTTP side away (port closed, every connection cut; the printer sinks stay), SIGUSR2
// brings it back on the same port with the same state: a back office that a lost link hid for a while.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");

const { schemaDir } = require("./lib/generated");

const DEFAULT_PORT_BASE = 18600; // below Linux's ephemeral range (32768 on)

const USAGE = `uso: node tests/peers/backoffice [--port-base N] [--data DIR] [--seed FILE] [--large-seed ci|full]
                                   [--print-env] [--help]

  --port-base N    HTTP em N (${DEFAULT_PORT_BASE} sem ele; 0: portas livres), as impressoras em N+1 a N+3
  --data DIR       a pasta dos dados (terminal.env, impressões, log do contrato); sem ela, uma temporária
  --seed FILE      as tabelas iniciais (seed.json sem ele)
  --large-seed ci|full  o restaurante grande gerado em memória
  --print-env      escreve a configuração do terminal para a porta N e sai

  PDV_BACKOFFICE_SCHEMA_DIR  a pasta "backoffice" da construção do terminal (build/<preset>/backoffice),
                   com o esquema das tabelas sincronizadas e as colunas do contrato que a construção
                   escreve; sem ela, a da construção mais recente em build/
`;

function parseArgs(argv) {
  const options = { portBase: DEFAULT_PORT_BASE, data: null, seed: path.join(__dirname, "seed.json"), largeSeed: null,
    printEnv: false, help: false };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} precisa de um valor`);
      return argv[++i];
    };
    if (arg === "--port-base") {
      const text = value();
      options.portBase = Number(text);
      if (!/^\d+$/.test(text) || options.portBase > 65532) throw new Error(`--port-base inválido: ${text}`);
    } else if (arg === "--data") options.data = path.resolve(value());
    else if (arg === "--seed") options.seed = path.resolve(value());
    else if (arg === "--large-seed") options.largeSeed = value();
    else if (arg === "--print-env") options.printEnv = true;
    else if (arg === "--help") options.help = true;
    else throw new Error(`argumento desconhecido: ${arg}`);
  }
  return options;
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`backoffice: ${error.message}\n${USAGE}`);
    process.exit(2);
  }
  if (options.help) {
    process.stdout.write(USAGE);
    return;
  }
  // Before the contract and the store load it: said first, so that whoever started it sees which build.
  let schema;
  try {
    schema = schemaDir();
  } catch (error) {
    process.stderr.write(`backoffice: ${error.message}\n`);
    process.exit(1);
  }
  if (!schema.given) {
    process.stderr.write("backoffice: PDV_BACKOFFICE_SCHEMA_DIR não foi dado; " +
      `esquema da construção mais recente: ${schema.dir}\n`);
  }
  const { App, envLines } = require("./lib/app");
  if (options.printEnv) {
    if (options.portBase === 0) {
      process.stderr.write("backoffice: --print-env precisa de uma --port-base fixa\n");
      process.exit(2);
    }
    process.stdout.write(envLines(options.portBase).join("\n") + "\n");
    return;
  }
  const data = options.data || fs.mkdtempSync(path.join(os.tmpdir(), "backoffice-"));
  let app;
  try {
    app = new App({ seedFile: options.seed, dataDir: data, largeSeed: options.largeSeed });
    await app.listen(options.portBase);
  } catch (error) {
    process.stderr.write(`backoffice: ${error.message}\n`);
    if (app) app.close();
    process.exit(1);
  }
  const stop = () => {
    app.close();
    process.exit(0);
  };
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);
  // SIGUSR1: the HTTP side goes away (the printer sinks stay); SIGUSR2: it comes back on the same port.
  // Each answers with one line, {"away": true} or {"back": port}, once done.
  process.on("SIGUSR1", () => {
    app.goAway().then(() => process.stdout.write(`${JSON.stringify({ away: true })}\n`));
  });
  process.on("SIGUSR2", () => {
    app.comeBack().then(
      () => process.stdout.write(`${JSON.stringify({ back: app.port })}\n`),
      (error) => process.stderr.write(`backoffice: não voltou: ${error.message}\n`),
    );
  });
  process.stdout.write(`${JSON.stringify({
    ready: {
      http: app.port,
      printers: Object.fromEntries(app.printers.map((p) => [p.name, p.port])),
      data,
      env: path.join(data, "terminal.env"),
    },
  })}\n`);
}

main();
