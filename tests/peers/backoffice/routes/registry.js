// The registries the terminal writes at the back office: clients, users, menu (products, product groups,
// complements, complement groups), the printer switch and the group form's colours and icons; and the public
// locality service's states and cities. Writes change the store, so they reach every terminal's sync.
"use strict";

const crypto = require("crypto");
const { HttpError } = require("../lib/router");
const { snakeToCamel } = require("../lib/store");

const ESTADOS = [
  { id: 35, sigla: "SP", nome: "São Paulo", municipios: [[3550308, "São Paulo"], [3509502, "Campinas"], [3548500, "Santos"]] },
  { id: 33, sigla: "RJ", nome: "Rio de Janeiro", municipios: [[3304557, "Rio de Janeiro"], [3303302, "Niterói"]] },
  { id: 31, sigla: "MG", nome: "Minas Gerais", municipios: [[3106200, "Belo Horizonte"], [3170206, "Uberlândia"]] },
  { id: 41, sigla: "PR", nome: "Paraná", municipios: [[4106902, "Curitiba"], [4113700, "Londrina"]] },
];

// One colour text that is no CSS colour, as an operator's typo in the back office would leave it.
const CORES = ["#E53935", "#FB8C00", "#FDD835", "#43A047", "#1E88E5", "#8E24AA", "#6D4C41", "#546E7A", "azul-da-casa"];
// Icon objects named as the terminal's icon map names them.
const ICONES = ["food", "coffee", "glassCocktail", "beer", "pizza", "hamburger", "iceCream", "silverwareForkKnife"]
  .map((name) => ({ name }));

/// A row as the back office answers it: camelCase keys, as the terminal sends them.
function camelRow(row) {
  const out = {};
  for (const [key, value] of Object.entries(row)) out[snakeToCamel(key)] = value;
  return out;
}

// Each resource: where it lives, its table, the text field it can't go without, and how its lists of
// related ids become rows of the map tables.
const RESOURCES = [
  { path: "/api/v1/pessoas/clientes", table: "cliente", required: "nome", address: true },
  { path: "/api/v1/pessoas/usuarios-pdv", table: "usuario_pdv", required: "nome" },
  { path: "/api/v1/cardapio/complementos-produto", table: "complemento_produto", required: "nome" },
  {
    path: "/api/v1/cardapio/grupos-complementos", table: "grupo_complementos", required: "nome",
    // A group created without quantities is stored with none asked (0 minimum, 0 = no maximum) and first in order.
    defaults: { qtd_minima: 0, qtd_maxima: 0, ordem: 0 },
    links: [{ key: "complementosIds", table: "complemento_grupo_complementos_map", own: "grupo_complementos_id", other: "complemento_id" }],
  },
  // A product group created without an order is stored first in order, as the back office numbers them.
  { path: "/api/v1/cardapio/grupos-produtos", table: "grupo_produtos", required: "nome", defaults: { ordem: 0 } },
  {
    // The back office numbers products itself: a new one takes the next code of its company, first in order.
    // Its flags are stored as sent: the terminal always sends every one of them.
    path: "/api/v1/cardapio/produtos", table: "produto", required: "nome", numbered: "codigo_produto",
    defaults: { ordem: 0 },
    renames: { grupoId: "grupo_produtos_id", imagemUrl: "imagem_url", incideTaxa: "incide_taxa" },
    links: [
      { key: "impressorasIds", table: "produto_impressora_map", own: "produto_id", other: "impressora_id" },
      { key: "gruposComplementosIds", table: "produto_grupo_complemento_map", own: "produto_id", other: "grupo_complementos_id" },
    ],
  },
];

function register(app) {
  const { router, store } = app;
  const now = () => new Date().toISOString();

  const valuesOf = (resource, body) => {
    const values = {};
    for (const [key, value] of Object.entries(body)) {
      const column = (resource.renames && resource.renames[key]) || store.columnOf(resource.table, key);
      if (!column || column === "id" || column === "empresa_id") continue;
      if (value !== null && typeof value === "object") continue;
      values[column] = typeof value === "boolean" ? (value ? 1 : 0) : value;
    }
    return values;
  };

  const writeLinks = (resource, id, body, session) => {
    for (const link of resource.links || []) {
      if (!(link.key in body)) continue;
      const ids = body[link.key];
      if (!Array.isArray(ids) || ids.some((x) => typeof x !== "string")) {
        throw new HttpError(400, `"${link.key}" deve ser uma lista de ids`);
      }
      for (const row of store.rows(link.table)) if (row[link.own] === id) store.remove(link.table, row.id);
      for (const other of ids) {
        const row = { [link.own]: id, [link.other]: other, empresa_id: session.account.empresaId };
        if ("data_criacao" in store.schema.get(link.table)) row.data_criacao = now();
        store.put(link.table, crypto.randomUUID(), row);
      }
    }
  };

  const writeAddress = (values, body, session, existing) => {
    const address = body.endereco;
    if (address === undefined || address === null) return;
    if (typeof address !== "object" || Array.isArray(address)) throw new HttpError(400, '"endereco" deve ser um objeto');
    const id = (existing && existing.endereco_id) || crypto.randomUUID();
    const row = { ...(store.row("endereco", id) || { data_criacao: now() }), empresa_id: session.account.empresaId, data_atualizacao: now() };
    for (const key of ["rua", "cep", "numero", "bairro", "complemento"]) if (typeof address[key] === "string") row[key] = address[key];
    // City and state live in the company's region rows, as the back office keeps them: an address the
    // terminal syncs always points at one.
    if (typeof address.cidade === "string" && typeof address.estado === "string") {
      const empresaId = session.account.empresaId;
      const known = store.rows("regiao").find((r) => r.empresa_id === empresaId && r.cidade === address.cidade && r.estado === address.estado);
      const regiaoId = known ? known.id : crypto.randomUUID();
      if (!known) store.put("regiao", regiaoId, { cidade: address.cidade, estado: address.estado, empresa_id: empresaId, data_criacao: now(), data_atualizacao: now() });
      row.regiao_id = regiaoId;
    }
    store.put("endereco", id, row);
    values.endereco_id = id;
  };

  const objectBody = (ctx) => {
    if (!ctx.body || typeof ctx.body !== "object" || Array.isArray(ctx.body)) {
      throw new HttpError(400, "O corpo deve ser um objeto JSON");
    }
    return ctx.body;
  };

  for (const resource of RESOURCES) {
    const columns = store.schema.get(resource.table);
    router.post(resource.path, (ctx) => {
      const session = app.requireToken(ctx, "sessao");
      const body = objectBody(ctx);
      if (typeof body[resource.required] !== "string" || body[resource.required].trim() === "") {
        throw new HttpError(400, `"${resource.required}" é obrigatório`);
      }
      const id = crypto.randomUUID();
      const values = valuesOf(resource, body);
      values.empresa_id = session.account.empresaId;
      if ("data_criacao" in columns) values.data_criacao = now();
      if ("data_atualizacao" in columns) values.data_atualizacao = values.data_criacao || now();
      // A client, a user or a product group may come without "ativo": the back office takes it as active.
      if ("ativo" in columns && values.ativo === undefined) values.ativo = 1;
      for (const [column, value] of Object.entries(resource.defaults || {})) {
        if (values[column] === undefined || values[column] === null) values[column] = value;
      }
      if (resource.numbered && (values[resource.numbered] === undefined || values[resource.numbered] === null)) {
        let last = 0;
        for (const row of store.rows(resource.table)) {
          if (row.empresa_id === values.empresa_id && Number(row[resource.numbered]) > last) last = Number(row[resource.numbered]);
        }
        values[resource.numbered] = last + 1;
      }
      if (resource.address) writeAddress(values, body, session, null);
      writeLinks(resource, id, body, session);
      const row = store.put(resource.table, id, values);
      store.changed();
      return { status: 201, body: camelRow(row) };
    });
    router.patch(`${resource.path}/:id`, (ctx) => {
      const session = app.requireToken(ctx, "sessao");
      const body = objectBody(ctx);
      const existing = store.row(resource.table, ctx.params.id);
      if (!existing) throw new HttpError(404, `Registro não encontrado: ${ctx.params.id}`);
      const values = valuesOf(resource, body);
      if ("data_atualizacao" in columns) values.data_atualizacao = now();
      if (resource.address) writeAddress(values, body, session, existing);
      writeLinks(resource, existing.id, body, session);
      const row = store.patch(resource.table, existing.id, values);
      store.changed();
      return { status: 200, body: camelRow(row) };
    });
  }

  // Switches a printer on or off for the terminals listed; an "ativo" left null switches nothing.
  router.patch("/api/v1/preferencias/impressoras/:id", (ctx) => {
    app.requireToken(ctx, "sessao");
    const body = objectBody(ctx);
    if (!store.row("impressora", ctx.params.id)) throw new HttpError(404, `Impressora não encontrada: ${ctx.params.id}`);
    if (!Array.isArray(body.terminais)) throw new HttpError(400, '"terminais" deve ser uma lista');
    for (const item of body.terminais) {
      if (!item || typeof item.terminalId !== "string" || !item.config || typeof item.config !== "object") {
        throw new HttpError(400, "Cada terminal precisa de terminalId e config");
      }
      const ativo = item.config.ativo;
      if (ativo === null || ativo === undefined) continue;
      for (const map of store.rows("impressora_terminal_map")) {
        if (map.impressora_id === ctx.params.id && map.terminal_id === item.terminalId) {
          store.patch("impressora_terminal_map", map.id, { ativo: ativo ? 1 : 0 });
        }
      }
    }
    store.changed();
    return { status: 200, body: {} };
  });

  router.get("/api/v1/preferencias/cores-disponiveis", (ctx) => {
    app.requireToken(ctx, "sessao");
    return { status: 200, body: CORES };
  });
  router.get("/api/v1/preferencias/icones", (ctx) => {
    app.requireToken(ctx, "sessao");
    return { status: 200, body: ICONES };
  });

  router.get("/localidades/api/v1/localidades/estados", () => ({
    status: 200,
    body: ESTADOS.map(({ id, sigla, nome }) => ({ id, sigla, nome })),
  }));
  router.get("/localidades/api/v1/localidades/estados/:sigla/municipios", (ctx) => {
    const estado = ESTADOS.find((e) => e.sigla === String(ctx.params.sigla).toUpperCase());
    if (!estado) throw new HttpError(404, `Estado desconhecido: ${ctx.params.sigla}`);
    return { status: 200, body: estado.municipios.map(([id, nome]) => ({ id, nome })) };
  });
}

module.exports = { register, camelRow };
