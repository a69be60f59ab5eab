// The table-sharing server: the shared table sales, their locks, terminal-payment confirmations, and the
// socket.io channel on "/ws" that tells every terminal of a change.
"use strict";

const { Server } = require("socket.io");
const { HttpError } = require("../lib/router");

const BASE = "/compartilhador/api/v1";

function register(app) {
  const { router } = app;
  const vendas = new Map(); // sale id → { documento, resumo }
  const locks = new Map(); // sale id → lock record
  const confirmacoes = [];
  app.onReset(() => {
    vendas.clear();
    locks.clear();
    confirmacoes.length = 0;
    if (app.io) app.io.disconnectSockets(true);
  });

  const io = new Server(app.server, { path: "/ws", transports: ["websocket", "polling"] });
  app.io = io;
  io.use((socket, next) => {
    const auth = socket.handshake.auth || {};
    const accepted = app.sessionOfSocketToken(auth.token);
    app.control.note({
      method: "SOCKET",
      path: "/ws",
      body: auth,
      status: accepted ? 101 : 401,
      reason: accepted ? null : "Token inválido",
    });
    if (!accepted) {
      next(new Error("Token inválido"));
      return;
    }
    next();
  });
  const emit = (event, payload) => io.emit(event, payload);

  const summaryOf = (id) => {
    const venda = vendas.get(id);
    const resumo = (venda && venda.resumo) || {};
    const lock = locks.get(id) || null;
    return { ...resumo, id, bloqueada: lock !== null, bloqueioInfo: lock };
  };

  const saleDocument = (ctx) => {
    const body = ctx.body;
    if (!body || typeof body !== "object" || Array.isArray(body)) throw new HttpError(400, "A venda deve ser um objeto JSON");
    if (typeof body.id !== "string" || body.id === "") throw new HttpError(400, 'A venda precisa de "id"');
    if (body.resumoMesa !== undefined && (typeof body.resumoMesa !== "object" || body.resumoMesa === null)) {
      throw new HttpError(400, '"resumoMesa" deve ser um objeto');
    }
    return body;
  };

  // Creates or replaces a shared sale.
  router.post(`${BASE}/mesas`, (ctx) => {
    app.requireToken(ctx, "sessao");
    const documento = saleDocument(ctx);
    const { resumoMesa, ...venda } = documento;
    const isNew = !vendas.has(venda.id);
    vendas.set(venda.id, { documento: venda, resumo: resumoMesa || null });
    const status = resumoMesa && resumoMesa.status;
    if (status === "encerrada") emit("MESA_CLOSED", { mesaId: venda.id });
    else if (isNew) emit("MESA_CREATED", summaryOf(venda.id));
    return { status: isNew ? 201 : 200, body: venda };
  });

  router.get(`${BASE}/mesas/resumo`, (ctx) => {
    app.requireToken(ctx, "sessao");
    const abertas = [...vendas.keys()].filter((id) => {
      const resumo = vendas.get(id).resumo;
      return !resumo || resumo.status !== "encerrada";
    });
    return { status: 200, body: abertas.map(summaryOf) };
  });

  router.get(`${BASE}/mesas/by-tefid/:tefId`, (ctx) => {
    app.requireToken(ctx, "sessao");
    for (const { documento } of vendas.values()) {
      if ((documento.pagamentos || []).some((p) => p && p.tefIdentifier === ctx.params.tefId)) {
        return { status: 200, body: documento };
      }
    }
    throw new HttpError(404, `Nenhuma venda com o TEF ${ctx.params.tefId}`);
  });

  router.get(`${BASE}/mesas/last-tef/:terminalId`, (ctx) => {
    app.requireToken(ctx, "sessao");
    let found = null;
    for (const { documento } of vendas.values()) {
      if (documento.terminalId === ctx.params.terminalId && (documento.pagamentos || []).some((p) => p && p.isTefUsed)) {
        found = documento;
      }
    }
    if (!found) throw new HttpError(404, `Nenhuma venda com TEF do terminal ${ctx.params.terminalId}`);
    return { status: 200, body: found };
  });

  router.get(`${BASE}/mesas/:id`, (ctx) => {
    app.requireToken(ctx, "sessao");
    const venda = vendas.get(ctx.params.id);
    if (!venda) throw new HttpError(404, `Venda não encontrada: ${ctx.params.id}`);
    return { status: 200, body: venda.documento };
  });

  router.delete(`${BASE}/mesas/:id`, (ctx) => {
    app.requireToken(ctx, "sessao");
    if (!vendas.delete(ctx.params.id)) throw new HttpError(404, `Venda não encontrada: ${ctx.params.id}`);
    locks.delete(ctx.params.id);
    emit("MESA_CLOSED", { mesaId: ctx.params.id });
    return { status: 204 };
  });

  router.post(`${BASE}/mesas/:id/lock`, (ctx) => {
    app.requireToken(ctx, "sessao");
    const lock = ctx.body;
    if (!lock || typeof lock !== "object" || Array.isArray(lock)) throw new HttpError(400, "O bloqueio deve ser um objeto JSON");
    if (!vendas.has(ctx.params.id)) throw new HttpError(404, `Mesa não encontrada: ${ctx.params.id}`);
    // A second lock is refused whoever asks, the holder too: it must release first.
    if (locks.has(ctx.params.id)) return { status: 201, body: { status: "already_exists", bloqueioInfo: locks.get(ctx.params.id) } };
    locks.set(ctx.params.id, lock);
    emit("MESA_LOCK", { mesaId: ctx.params.id, bloqueioInfo: lock });
    return { status: 201, body: { status: "created", bloqueioInfo: lock } };
  });

  router.delete(`${BASE}/mesas/:id/lock`, (ctx) => {
    app.requireToken(ctx, "sessao");
    if (!vendas.has(ctx.params.id)) throw new HttpError(404, `Mesa não encontrada: ${ctx.params.id}`);
    locks.delete(ctx.params.id);
    emit("MESA_UNLOCK", { mesaId: ctx.params.id });
    return { status: 204 };
  });

  // A shared sale as another terminal (or a broken build of one) left it, stored without the checks of the
  // sale route: "documento" is kept and answered as given; "texto", when given, is answered byte for byte
  // instead (a document that is not JSON, or nested deeper than any reader goes). "resumoMesa" lists it. Its
  // lock, if any, stays.
  router.put("/_control/mesas/:id", (ctx) => {
    const body = ctx.body && typeof ctx.body === "object" && !Array.isArray(ctx.body) ? ctx.body : {};
    const documento = typeof body.texto === "string" ? body.texto : body.documento;
    if (documento === undefined || documento === null) throw new HttpError(400, 'Informe "documento" ou "texto"');
    const anterior = vendas.get(ctx.params.id);
    const resumo = body.resumoMesa || (anterior && anterior.resumo) || null;
    vendas.set(ctx.params.id, { documento, resumo });
    if (!anterior) emit("MESA_CREATED", summaryOf(ctx.params.id));
    return { status: 200, body: { id: ctx.params.id } };
  });

  router.post(`${BASE}/pagamentos/confirm-tef-payment`, (ctx) => {
    app.requireToken(ctx, "sessao");
    const body = ctx.body;
    if (!body || typeof body !== "object" || typeof body.tefIdentifier !== "string" || body.tefIdentifier === "") {
      throw new HttpError(400, 'A confirmação precisa de "tefIdentifier"');
    }
    for (const { documento } of vendas.values()) {
      const pagamento = (documento.pagamentos || []).find((p) => p && p.tefIdentifier === body.tefIdentifier);
      if (!pagamento) continue;
      confirmacoes.push(body);
      pagamento.isTefConfirmed = true;
      pagamento.codigoAutorizacao = body.codigoAutorizacao ?? null;
      pagamento.cnpjAdquirente = body.cnpjAdquirente ?? null;
      pagamento.tipoIntegracao = body.tipoIntegracao ?? null;
      pagamento.bandeiraCartao = body.bandeiraCartao ?? null;
      return { status: 200, body: { confirmado: true } };
    }
    throw new HttpError(404, `Nenhum pagamento com o TEF ${body.tefIdentifier}`);
  });
}

module.exports = { register, BASE };
