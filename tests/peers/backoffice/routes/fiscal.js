// The back office's fiscal side: the NFC-e emission, re-issue, cancellation, the NF-e flag and the DANFE
// image of a sale. An accepted emission issues the note at once and streams its resumo_fiscal row down the
// sync; a finished sale that arrives by upload gets its finalizacao_synced_at, streamed back the same way.
// POST /_control/fiscal scripts the answers of one route:
//   { route: "emitir-nota" | "reemitir-nota" | "cancelar-nota" | "solicitar" | "danfe", status, body,
//     contentType, stall (never answers), times (unlimited when absent) }; DELETE /_control/fiscal clears.
"use strict";

const { HttpError } = require("../lib/router");

const BASE = "/api/v1/operacao-pdv/vendas";
const ROUTES = ["emitir-nota", "reemitir-nota", "cancelar-nota", "solicitar", "danfe"];
// A 1×1 transparent PNG.
const PNG = Buffer.from(
  "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000b4944415478da636000020000050001e9fadcd80000000049454e44ae426082",
  "hex",
);

function register(app) {
  const { router, store } = app;
  let scripts = [];
  let stalled = [];
  let numero = 1000;
  app.onReset(() => {
    scripts = [];
    for (const response of stalled) response.destroy();
    stalled = [];
    numero = 1000;
  });

  // A finished sale is known to have reached the back office once its upload is applied.
  store.onChange(() => {
    let marked = false;
    for (const venda of store.rows("venda")) {
      if (venda.data_finalizacao && !venda.finalizacao_synced_at) {
        store.patch("venda", venda.id, { finalizacao_synced_at: new Date().toISOString() });
        marked = true;
      }
    }
    if (marked) store.changed();
  });

  // The scripted answer for this route, used up by one; undefined when none.
  const scripted = (route, ctx) => {
    const index = scripts.findIndex((s) => s.route === route);
    if (index < 0) return undefined;
    const script = scripts[index];
    script.times -= 1;
    if (script.times <= 0) scripts.splice(index, 1);
    if (script.stall) {
      ctx.entry.fault = "stall";
      stalled.push(ctx.response);
      return null;
    }
    ctx.entry.fault = "script";
    return { status: script.status, body: script.body, contentType: script.contentType };
  };
  // Runs the route's script or its own handler.
  const answer = (route, handler) => (ctx) => {
    app.requireToken(ctx, "sessao");
    const script = scripted(route, ctx);
    if (script === null) return undefined;
    if (script !== undefined) return script;
    return handler(ctx);
  };
  const saleOf = (ctx) => {
    const venda = store.row("venda", ctx.params.id);
    if (!venda) throw new HttpError(404, `Venda ${ctx.params.id} não encontrada`);
    return venda;
  };
  const objectBody = (ctx) => {
    if (!ctx.body || typeof ctx.body !== "object" || Array.isArray(ctx.body)) throw new HttpError(400, "O corpo deve ser um objeto JSON");
    return ctx.body;
  };

  router.post(`${BASE}/:id/emitir-nota`, answer("emitir-nota", (ctx) => {
    const body = objectBody(ctx);
    if (body.modelo !== 65 && body.modelo !== 55) throw new HttpError(400, `Modelo inválido: ${JSON.stringify(body.modelo)}`);
    const venda = saleOf(ctx);
    if (!venda.finalizacao_synced_at) throw new HttpError(409, "A venda ainda não foi finalizada no back office");
    numero += 1;
    const agora = new Date().toISOString();
    const id = `resumo-${venda.id}`;
    store.put("resumo_fiscal", id, {
      status: "EMITIDA",
      numero,
      serie: "1",
      data_emissao: agora,
      tipo_doc: body.modelo === 65 ? "NFCE" : "NFE",
      modelo: body.modelo,
      documento_fiscal_id: `doc-${venda.id}`,
      chave_fiscal: `3526031234567800019${body.modelo}001${String(numero).padStart(9, "0")}1${String(numero).padStart(8, "0")}`.padEnd(44, "0").slice(0, 44),
      retorno_sefaz: "Autorizado o uso da NF-e",
      codigo_retorno: "100",
      empresa_id: venda.empresa_id,
      venda_gestor_id: `gestor-${venda.id}`,
      venda_pos_id: venda.id,
      data_criacao: agora,
      ocorrido_em: agora,
      data_ultima_modificacao: agora,
      terminal_id: venda.terminal_id,
    });
    store.changed();
    return { status: 201, body: { id, status: "EMITIDA", numero } };
  }));

  router.post(`${BASE}/:id/reemitir-nota`, answer("reemitir-nota", (ctx) => {
    const body = objectBody(ctx);
    if (body.numero !== undefined && !Number.isInteger(body.numero)) throw new HttpError(400, '"numero" deve ser um inteiro');
    saleOf(ctx);
    return { status: 200, body: { mensagem: "Reemissão solicitada" } };
  }));

  router.post(`${BASE}/:id/cancelar-nota`, answer("cancelar-nota", (ctx) => {
    const body = objectBody(ctx);
    if (typeof body.justificativa !== "string" || body.justificativa.trim() === "") {
      return { status: 400, body: { mensagemAmigavel: "Justificativa é obrigatória" } };
    }
    saleOf(ctx);
    return { status: 200, body: { mensagem: "Cancelamento solicitado" } };
  }));

  router.patch(`${BASE}/:id`, answer("solicitar", (ctx) => {
    const body = objectBody(ctx);
    if (body.solicitarEmissaoFiscal !== true) throw new HttpError(400, '"solicitarEmissaoFiscal" deve ser true');
    saleOf(ctx);
    return { status: 200, body: { id: ctx.params.id, solicitarEmissaoFiscal: true } };
  }));

  router.get(`${BASE}/:id/danfe`, answer("danfe", (ctx) => {
    if (!["80", "58"].includes(ctx.query.largura)) throw new HttpError(400, `largura inválida: ${ctx.query.largura}`);
    const resumo = store.row("resumo_fiscal", `resumo-${ctx.params.id}`);
    if (!resumo || resumo.status !== "EMITIDA") throw new HttpError(404, "Nota não emitida");
    ctx.entry.status = 200;
    ctx.response.writeHead(200, { "Content-Type": "image/png", "Content-Length": PNG.length });
    ctx.response.end(PNG);
    return undefined;
  }));

  router.post("/_control/fiscal", (ctx) => {
    const list = Array.isArray(ctx.body) ? ctx.body : [ctx.body];
    for (const script of list) {
      if (!script || typeof script !== "object" || !ROUTES.includes(script.route)) {
        throw new HttpError(400, `route deve ser um de ${ROUTES.join(", ")}`);
      }
      const times = script.times === undefined ? Infinity : Number(script.times);
      if (!(times > 0)) throw new HttpError(400, "times deve ser positivo");
      scripts.push({
        route: script.route,
        status: Number(script.status || 200),
        body: script.body === undefined ? null : script.body,
        contentType: script.contentType,
        stall: script.stall === true,
        times,
      });
    }
    return { status: 204 };
  });
  router.delete("/_control/fiscal", () => {
    scripts = [];
    return { status: 204 };
  });
}

module.exports = { register };
