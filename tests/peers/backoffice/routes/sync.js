// The sync service: tokens, the NDJSON download stream, write checkpoints and the upload of the
// terminals' local changes. An accepted upload changes the store, and every open stream gets the change.
"use strict";

const { HttpError } = require("../lib/router");
const { BUCKET } = require("../lib/store");

const TOKEN_LIFETIME_S = 3600;
const KEEP_ALIVE_MS = 15000;
const BATCH = 200;
const UNSENT_LIMIT = 4 * 1024 * 1024;

function register(app) {
  const { router, store } = app;
  const streams = new Set();
  const writeCheckpoints = new Map(); // client id → its last write checkpoint
  let writeCounter = 0;
  // The uploaded changes applied, in order, each with the idempotency key of its transaction.
  app.applied = [];
  const appliedKeys = new Set();

  const line = (stream, message) => {
    if (stream.response.destroyed || stream.response.writableEnded) return true;
    return stream.response.write(`${JSON.stringify(message)}\n`);
  };

  // The lines of one checkpoint, made as they are written: a full checkpoint (each bucket with its op
  // count), the ops the stream hasn't had in batches, and its completion.
  function* checkpointLines(stream) {
    const last = store.lastOpId();
    const written = writeCheckpoints.get(stream.clientId);
    const from = stream.sentOpId;
    stream.sentOpId = last;
    yield {
      checkpoint: {
        last_op_id: String(last),
        write_checkpoint: written === undefined ? null : String(written),
        buckets: [{ bucket: BUCKET, checksum: store.bucketChecksum(), count: last }],
      },
    };
    const ops = store.opsAfter(from);
    for (let i = 0; i < ops.length; i += BATCH) {
      const batch = ops.slice(i, i + BATCH);
      yield {
        data: {
          bucket: BUCKET,
          after: String(from + i),
          next_after: batch[batch.length - 1].op_id,
          has_more: i + BATCH < ops.length,
          data: batch,
        },
      };
    }
    yield { checkpoint_complete: { last_op_id: String(last) } };
  }

  // Writes until a few MiB wait unsent, then resumes on "drain", so that a large download waits for a slow
  // reader instead of piling up here (waiting at every refused write instead costs a delayed ACK each
  // time); a change meanwhile starts another checkpoint once this one is out.
  const pump = (stream) => {
    while (!stream.response.destroyed && !stream.response.writableEnded) {
      if (!stream.lines) {
        if (!stream.pending) return;
        stream.pending = false;
        stream.lines = checkpointLines(stream);
      }
      const next = stream.lines.next();
      if (next.done) {
        stream.lines = null;
        continue;
      }
      line(stream, next.value);
      if (stream.response.writableLength > UNSENT_LIMIT) {
        stream.response.once("drain", () => pump(stream));
        return;
      }
    }
  };
  const push = (stream) => {
    stream.pending = true;
    if (!stream.lines) pump(stream);
  };

  store.onChange(() => {
    for (const stream of streams) push(stream);
  });
  app.onReset(() => {
    app.applied = [];
    appliedKeys.clear();
    writeCheckpoints.clear();
    for (const stream of streams) stream.response.destroy();
    streams.clear();
  });
  const keepAlive = setInterval(() => {
    for (const stream of streams) line(stream, { token_expires_in: TOKEN_LIFETIME_S });
  }, KEEP_ALIVE_MS);
  keepAlive.unref();

  router.post("/api/v1/powersync/token", (ctx) => {
    const body = ctx.body;
    if (!body || typeof body !== "object" || typeof body.username !== "string" || typeof body.password !== "string") {
      throw new HttpError(400, "Informe username e password em um objeto JSON");
    }
    const account = app.account(body.username, body.password);
    if (!account) throw new HttpError(401, "Usuário ou senha inválidos.");
    const token = app.issueToken("sync", account, body.terminalId);
    return { status: 200, body: { accessToken: token, expiresIn: TOKEN_LIFETIME_S } };
  });

  router.post("/sync/stream", (ctx) => {
    app.requireToken(ctx, "sync", "Token");
    const body = ctx.body;
    if (!body || typeof body !== "object" || !Array.isArray(body.buckets)) {
      throw new HttpError(400, 'O corpo deve ser um objeto JSON com a lista "buckets"');
    }
    const known = body.buckets.find((b) => b && b.name === BUCKET);
    const after = known ? Number(known.after) : 0;
    if (!Number.isInteger(after) || after < 0) throw new HttpError(400, `"after" inválido: ${known.after}`);
    ctx.entry.status = 200;
    ctx.response.writeHead(200, { "Content-Type": "application/x-ndjson" });
    const stream = { response: ctx.response, clientId: String(body.client_id || ""), sentOpId: after };
    streams.add(stream);
    ctx.response.on("close", () => streams.delete(stream));
    line(stream, { token_expires_in: TOKEN_LIFETIME_S });
    push(stream);
    return undefined;
  });

  router.get("/write-checkpoint2.json", (ctx) => {
    app.requireToken(ctx, "sync", "Token");
    const clientId = ctx.query.client_id;
    if (!clientId) throw new HttpError(400, "Informe client_id");
    writeCounter += 1;
    writeCheckpoints.set(clientId, writeCounter);
    // The changes already accepted are in the store: a checkpoint carrying this write checkpoint now
    // tells the terminal it may apply what it downloaded.
    for (const stream of streams) if (stream.clientId === clientId) push(stream);
    return { status: 200, body: { data: { write_checkpoint: String(writeCounter) } } };
  });

  router.post("/api/v1/powersync/sync-updates", (ctx) => {
    app.requireToken(ctx, "sync");
    const changes = ctx.body;
    if (!Array.isArray(changes)) throw new HttpError(400, "O corpo deve ser uma lista de alterações");
    // A transaction sent again under a key already applied comes because the terminal never recorded the
    // answer (lost, or the process died first): it is acknowledged without being applied twice.
    const key = ctx.headers["idempotency-key"];
    if (key !== undefined && (typeof key !== "string" || key.trim() === "")) throw new HttpError(400, '"Idempotency-Key" vazio');
    if (key !== undefined && appliedKeys.has(key)) return { status: 204 };
    // Every change is checked before any is applied: a refused upload changes nothing.
    const planned = changes.map((change, i) => planChange(store, change, i));
    if (key !== undefined) appliedKeys.add(key);
    for (const { op, table, id, values } of planned) {
      if (op === "delete") store.remove(table, id);
      else if (op === "patch") store.patch(table, id, values);
      else store.put(table, id, values);
      app.applied.push({ key: key === undefined ? null : key, op, table, id });
    }
    if (planned.length > 0) store.changed();
    return { status: 204 };
  });
}

/// One uploaded change in the store's terms, or a 400 naming what is wrong with it.
function planChange(store, change, index) {
  const where = `alteração ${index}`;
  if (!change || typeof change !== "object") throw new HttpError(400, `${where}: não é um objeto`);
  const op = String(change.op || "").toLowerCase();
  if (!["put", "patch", "delete"].includes(op)) throw new HttpError(400, `${where}: op inválida: ${change.op}`);
  const table = change.table;
  const columns = store.schema.get(table);
  if (!columns) throw new HttpError(400, `${where}: tabela desconhecida: ${table}`);
  const data = change.data;
  if (!data || typeof data !== "object" || typeof data.id !== "string" || data.id === "") {
    throw new HttpError(400, `${where}: "data.id" ausente`);
  }
  const values = {};
  for (const [key, value] of Object.entries(data)) {
    if (key === "id") continue;
    const column = store.columnOf(table, key);
    if (!column) throw new HttpError(400, `${where}: coluna desconhecida: ${table}.${key}`);
    values[column] = typeof value === "boolean" ? (value ? 1 : 0) : value;
  }
  return { op, table, id: data.id, values };
}

module.exports = { register };
