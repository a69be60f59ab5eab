// The control API of the tests (never logged, never faulted): the request log, reset, faults per route,
// the printer sinks, a look at the store and a row written into it.
"use strict";

const { DIVERGENCES } = require("../lib/contract");
const { HttpError } = require("../lib/router");

function register(app) {
  const { router } = app;

  router.get("/_control/log", () => ({ status: 200, body: app.control.entries }));
  router.get("/_control/routes", () => ({ status: 200, body: app.router.list() }));
  // The schema as read from the terminal's build, unchanged: a test holds it to what the build wrote.
  router.get("/_control/schema", () => ({ status: 200, body: app.schema.text }));

  router.post("/_control/reset", async () => {
    await app.reset();
    return { status: 204 };
  });

  router.post("/_control/faults", (ctx) => {
    const faults = Array.isArray(ctx.body) ? ctx.body : [ctx.body];
    try {
      for (const fault of faults) app.control.addFault(fault);
    } catch (error) {
      throw new HttpError(400, error.message);
    }
    return { status: 204 };
  });
  router.get("/_control/faults", () => ({ status: 200, body: app.control.faults }));
  router.delete("/_control/faults", () => {
    app.control.faults = [];
    return { status: 204 };
  });

  router.get("/_control/printers", () => ({
    status: 200,
    body: app.printers.map((p) => ({ name: p.name, port: p.port, mode: p.mode, folder: p.folder, jobs: p.jobs })),
  }));
  router.post("/_control/printers/:name", async (ctx) => {
    const sink = app.printers.find((p) => p.name === ctx.params.name);
    if (!sink) throw new HttpError(404, `Impressora desconhecida: ${ctx.params.name}`);
    const mode = ctx.body && ctx.body.mode;
    try {
      await sink.setMode(mode);
    } catch (error) {
      throw new HttpError(400, error.message);
    }
    return { status: 204 };
  });

  // Drops one table-sharing socket as a failing network would, without socket.io's goodbye, so that the
  // client reconnects by itself.
  router.post("/_control/sockets/:id/drop", (ctx) => {
    const socket = app.io && app.io.of("/").sockets.get(ctx.params.id);
    if (!socket) throw new HttpError(404, `Socket desconhecido: ${ctx.params.id}`);
    socket.conn.close();
    return { status: 204 };
  });

  // Pushes one event to every table-sharing socket as the server would, whatever it carries: what a terminal
  // does with an event that no request of the contract could have caused ({event, payload}).
  router.post("/_control/sockets/emit", (ctx) => {
    const { event, payload } = ctx.body || {};
    if (typeof event !== "string" || event === "") throw new HttpError(400, "Informe event");
    if (!app.io) throw new HttpError(409, "Sem servidor de sockets");
    app.io.emit(event, payload);
    return { status: 204 };
  });

  // Revokes every back-office session, as an administrator logging the terminals out does: the tokens in
  // use are refused from then on, and only a new login gets one.
  // {"kind": "sync"} revokes the sync service's tokens instead, as a back office that lost them while away.
  router.post("/_control/sessions/revoke", (ctx) => {
    const kind = (ctx.body && ctx.body.kind) || "sessao";
    if (!["sessao", "sync"].includes(kind)) throw new HttpError(400, 'kind deve ser "sessao" ou "sync"');
    for (const [token, session] of app.sessions) if (session.kind === kind) app.sessions.delete(token);
    return { status: 204 };
  });

  // Every request that broke the written contract since the start (a reset keeps them), and the divergences
  // this back office knowingly keeps, each with its reason.
  router.get("/_control/contract", () => ({
    status: 200,
    body: { problems: app.contractProblems, divergences: DIVERGENCES, typed: app.contract.typedFields() },
  }));

  // The uploaded changes the back office applied, in order: {key, op, table, id}.
  router.get("/_control/uploads", () => ({ status: 200, body: app.applied }));

  router.get("/_control/store/:table", (ctx) => {
    if (!app.store.schema.has(ctx.params.table)) throw new HttpError(404, `Tabela desconhecida: ${ctx.params.table}`);
    return { status: 200, body: app.store.rows(ctx.params.table) };
  });

  // A row as the back office's own services write it (a note the fiscal service issued): it syncs down.
  router.put("/_control/store/:table/:id", (ctx) => {
    if (!app.store.schema.has(ctx.params.table)) throw new HttpError(404, `Tabela desconhecida: ${ctx.params.table}`);
    const body = ctx.body && typeof ctx.body === "object" && !Array.isArray(ctx.body) ? ctx.body : {};
    const row = app.store.put(ctx.params.table, ctx.params.id, body);
    app.store.changed();
    return { status: 200, body: row };
  });
}

module.exports = { register };
