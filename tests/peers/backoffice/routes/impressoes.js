// The order-print events of the table-sharing server (its "/api/v2" side): stored per sale, one per
// event id, read back in print-time order.
"use strict";

const { HttpError } = require("../lib/router");

const BASE = "/compartilhador/api/v2/impressoes";

function register(app) {
  const { router } = app;
  const porVenda = new Map(); // sale id → Map(event id → event)
  app.onReset(() => porVenda.clear());

  router.post(BASE, (ctx) => {
    app.requireToken(ctx, "sessao");
    const event = ctx.body;
    if (!event || typeof event !== "object" || Array.isArray(event)) throw new HttpError(400, "O evento deve ser um objeto JSON");
    for (const key of ["id", "vendaId"]) {
      if (typeof event[key] !== "string" || event[key] === "") throw new HttpError(400, `O evento precisa de "${key}"`);
    }
    // An event id is unique across sales: a re-sent event replaces the old one wherever it was.
    for (const events of porVenda.values()) events.delete(event.id);
    if (!porVenda.has(event.vendaId)) porVenda.set(event.vendaId, new Map());
    porVenda.get(event.vendaId).set(event.id, event);
    return { status: 201, body: event };
  });

  router.get(`${BASE}/:vendaId`, (ctx) => {
    app.requireToken(ctx, "sessao");
    const events = [...(porVenda.get(ctx.params.vendaId) || new Map()).values()];
    if (events.length === 0) throw new HttpError(404, `Nenhuma impressão da venda ${ctx.params.vendaId}`);
    // By the instant when the texts carry one (offsets may differ), else by the text itself.
    const order = (a, b) => {
      const [x, y] = [Date.parse(a.dataImpressao), Date.parse(b.dataImpressao)];
      if (Number.isFinite(x) && Number.isFinite(y) && x !== y) return x - y;
      const [s, t] = [String(a.dataImpressao ?? ""), String(b.dataImpressao ?? "")];
      return s < t ? -1 : s > t ? 1 : 0;
    };
    events.sort(order);
    return { status: 200, body: events };
  });

  router.delete(`${BASE}/:vendaId`, (ctx) => {
    app.requireToken(ctx, "sessao");
    porVenda.delete(ctx.params.vendaId);
    return { status: 204 };
  });
}

module.exports = { register };
