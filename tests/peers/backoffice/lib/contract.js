// The written contract of every request the terminal makes, one description per route, and the one checker
// that holds a request to it. A request that breaks it is answered 422 naming each problem; the problems are
// kept (control log, GET /_control/contract, and DATA/contract-problems.ndjson for a harness whose back
// office went away) so that no test passes over them.
//
// A description: { body, contentType, accept, query, appHeaders, errorKey, terminalOf, check }.
//   body: the shape of the JSON body (below), or NONE (no body at all), or UNWRITTEN (the contract doesn't
//   write this route's body: nothing is checked, and the route is listed in DIVERGENCES with the reason).
//   contentType: the media type the request must name when it carries a body.
//   accept: the media type the request's "Accept" must name, where the caller reads only that type back.
//   query: { key: shape } of the query parameters; every other parameter is a problem.
//   appHeaders: true where the terminal's client stack adds "App-Version", "App-Build", "Platform" and
//   "Device-Model" (each must be there), false where a plain client sends the request (none may be).
//   errorKey: the key of a refusal's text that the caller reads ("mensagem" unless given).
//   terminalOf({params, query}): the terminal a request acts for, which must be its session's own.
//   check({params, query}): problems that tie the path to the query.
// Shapes: text, number, integer, bool, money (a number of whole centavos), uuid, uuid4, date (a UTC time as
// the terminal writes one: milliseconds, or microseconds, and "Z"), localDate (ISO-8601 without zone), any,
// literal(v), oneOf(...), nullable(s), array(s), object({key: s, "optional?": s}) (keys in that order, no
// other key), and custom(fn) for what depends on the value itself.
"use strict";

const { SECRET_KEY } = require("./control");
const { snakeToCamel } = require("./store");
const { readGenerated } = require("./generated");

// ---- shapes ----

const shape = (kind, extra = {}) => ({ kind, ...extra });
const text = shape("text");
const number = shape("number");
const integer = shape("integer");
const bool = shape("bool");
const date = shape("date");
const money = shape("money");
const uuid = shape("uuid");
const uuid4 = shape("uuid4");
const localDate = shape("localDate");
const any = shape("any");
const literal = (value) => shape("literal", { value });
const oneOf = (...values) => shape("oneOf", { values });
const nullable = (inner) => ({ ...inner, nullable: true });
const array = (of) => shape("array", { of });
/// model: what the value looks like to a reader of the contract (typedFields): a shape (its example and typed
/// fields are the model's), or {example, fields} where the check is the model.
const custom = (check, model = null) => shape("custom", { check, model });
/// keys: {name: shape}, in the order the contract writes them; a name ending in "?" may be left out.
const object = (keys) => {
  const fields = Object.entries(keys).map(([name, inner]) => ({
    name: name.endsWith("?") ? name.slice(0, -1) : name,
    optional: name.endsWith("?"),
    shape: inner,
  }));
  return shape("object", { fields });
};
const NONE = shape("none");
const UNWRITTEN = shape("unwritten");

const ISO_UTC = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.(\d{3}|\d{6})Z$/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const UUID4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const ISO_LOCAL = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?$/;

const kindName = (value) => (value === null ? "null" : Array.isArray(value) ? "lista" : typeof value === "object" ? "objeto" : typeof value === "string" ? "texto" : typeof value === "number" ? "número" : typeof value === "boolean" ? "booleano" : typeof value);

/// Every way value breaks s, each as "where: what".
function check(s, value, where, problems) {
  const at = where || "corpo";
  if (value === null && s.nullable) return problems;
  // The value itself is named only where it can't be a secret.
  const shown = value === null || typeof value === "object" || SECRET_KEY.test(at) ? "" : ` ${JSON.stringify(value)}`;
  const wrong = (expected) => problems.push(`${at}: esperado ${expected}, veio ${kindName(value)}${shown}`);
  switch (s.kind) {
  case "any":
    break;
  case "text":
    if (typeof value !== "string") wrong("texto");
    break;
  case "number":
    if (typeof value !== "number" || !Number.isFinite(value)) wrong("número");
    break;
  case "integer":
    if (!Number.isInteger(value)) wrong("inteiro");
    break;
  case "bool":
    if (typeof value !== "boolean") wrong("booleano");
    break;
  case "money":
    // A double nearest to whole centavos is within rounding noise of them; 1.005 is not.
    if (typeof value !== "number" || !Number.isFinite(value) || Math.abs(value * 100 - Math.round(value * 100)) > 1e-6) {
      wrong("valor em centavos inteiros");
    }
    break;
  case "uuid":
    if (typeof value !== "string" || !UUID.test(value)) wrong("UUID");
    break;
  case "uuid4":
    if (typeof value !== "string" || !UUID4.test(value)) wrong("UUID versão 4");
    break;
  case "date":
    if (typeof value !== "string" || !ISO_UTC.test(value) || Number.isNaN(Date.parse(value))) {
      wrong("data ISO-8601 em UTC com milissegundos e Z");
    }
    break;
  case "localDate":
    if (typeof value !== "string" || !ISO_LOCAL.test(value) || Number.isNaN(Date.parse(value))) wrong("data ISO-8601 local, sem fuso");
    break;
  case "literal":
    if (value !== s.value) wrong(JSON.stringify(s.value));
    break;
  case "oneOf":
    if (!s.values.includes(value)) wrong(`um de ${s.values.map((v) => JSON.stringify(v)).join(", ")}`);
    break;
  case "array":
    if (!Array.isArray(value)) wrong("lista");
    else value.forEach((element, i) => check(s.of, element, `${at}[${i}]`, problems));
    break;
  case "object": {
    if (value === null || typeof value !== "object" || Array.isArray(value)) {
      wrong("objeto");
      break;
    }
    const known = new Map(s.fields.map((f) => [f.name, f]));
    const keys = Object.keys(value);
    for (const key of keys) if (!known.has(key)) problems.push(`${at}: chave fora do contrato "${key}"`);
    for (const field of s.fields) {
      if (!(field.name in value)) {
        if (!field.optional) problems.push(`${at}: falta a chave "${field.name}"`);
        continue;
      }
      check(field.shape, value[field.name], `${at}.${field.name}`, problems);
    }
    const sent = keys.filter((k) => known.has(k));
    const expected = s.fields.map((f) => f.name).filter((name) => name in value);
    if (sent.join(",") !== expected.join(",")) {
      problems.push(`${at}: chaves fora de ordem: esperado ${expected.join(", ")}; veio ${sent.join(", ")}`);
    }
    break;
  }
  case "custom":
    s.check(value, at, problems);
    break;
  default:
    throw new Error(`forma desconhecida: ${s.kind}`);
  }
  return problems;
}

// ---- the records the requests carry ----

const JSON_TYPE = "application/json";

// The records of the shared-sale document are the sale tables' rows: their keys, order, kinds and nulls are
// the terminal's own description of each table, as its build wrote them (contract_columns.json). Written here
// is only what narrows a column to some of its values, and the lists that follow a row. The ids the terminal
// makes are version-4 UUIDs; those of the back office's rows (company, terminal, products, users, means) are
// its own.
const COLUMNS = JSON.parse(readGenerated("contract_columns.json")).tables;
const KINDS = { text, integer, number, bool, money, date, uuid4, any };
/// A table's row as a JSON record, then `lists`; `values` gives some of its keys the values they may take.
const row = (table, values = {}, lists = {}) => {
  const columns = COLUMNS[table];
  if (!columns) throw new Error(`tabela sem colunas escritas: ${table}`);
  const keys = {};
  for (const column of columns) {
    const kind = KINDS[column.kind];
    if (!kind) throw new Error(`${table}.${column.column}: tipo desconhecido ${column.kind}`);
    const declared = values[column.key] ?? kind;
    keys[column.key] = column.nullable ? nullable(declared) : declared;
  }
  for (const key of Object.keys(values)) if (!(key in keys)) throw new Error(`${table}: "${key}" não é coluna`);
  return object({ ...keys, ...lists });
};
// A discount's or an increase's kind, on the sale and on its lines.
const ajustes = { tipoDesconto: oneOf("fixo", "porcentagem"), tipoAcrescimo: oneOf("fixo", "porcentagem") };
const complementoLancado = row("complemento_lancado");
const observacaoLancada = row("observacao_lancada");
const produtoLancado = row("produto_lancado", ajustes, {
  complementos: array(complementoLancado),
  observacoesLancadas: array(observacaoLancada),
});
const pagamento = row("pagamento");
const taxaLancada = row("taxa_lancada");
const statusMesa = oneOf("aberta", "em_uso", "paga_aberta", "encerrada");
const documentoVenda = row("venda", {
  ...ajustes,
  codigoVenda: custom((value, at, problems) => {
    if (typeof value !== "string" || !/^[A-Z]{8}$/.test(value)) {
      problems.push(`${at}: esperado 8 letras maiúsculas, veio ${kindName(value)} ${JSON.stringify(value)}`);
    }
  }, { example: "ABCDEFGH", fields: [] }),
  senha: literal(null), tipoVenda: literal("mesa"), statusMesa,
}, {
  produtosLancados: array(produtoLancado), pagamentos: array(pagamento), taxasLancadas: array(taxaLancada),
  resumoMesa: object({
    id: uuid4, numeroMesa: text, status: statusMesa, abertoPorNome: text, ultimoUsuarioNome: text,
    identificacao: nullable(text), clienteNome: nullable(text), documentoCpfCnpj: nullable(text), dataCriacao: date,
    dataUltimaModificacao: date, dataUltimoProdutoLancado: date,
  }),
});
/// A table sale takes its number when it is closed or cancelled; until then it goes with 0.
const vendaCompartilhada = custom((value, at, problems) => {
  check(documentoVenda, value, at, problems);
  if (value === null || typeof value !== "object" || Array.isArray(value)) return;
  const fechada = value.statusMesa === "encerrada" || (value.dataFinalizacao ?? null) !== null || (value.dataCancelamento ?? null) !== null;
  if (!fechada && Number.isInteger(value.numeroVenda) && value.numeroVenda !== 0) {
    problems.push(`${at || "corpo"}.numeroVenda: uma mesa aberta vai com 0, veio ${value.numeroVenda}`);
  }
}, documentoVenda);
const lockRegister = object({
  usuarioId: text, usuarioNome: text, terminalId: text, codigoTerminal: text, nomeTerminal: text, dataBloqueio: date,
});
const confirmTefPayment = object({
  tefIdentifier: text, codigoAutorizacao: text, cnpjAdquirente: text, tipoIntegracao: literal("1"), bandeiraCartao: text,
});
// The remote body of an order-print event: "senha" is "" when the sale has none, and "isFicha" false when unknown.
const eventoImpressao = object({
  id: uuid4, vendaId: text,
  produtosPrinting: array(object({
    produtoLancadoId: uuid4, produtoId: text, nome: text, valorUnitario: nullable(money), quantidade: number,
    complementosPrinting: array(object({ complementoId: text, nome: text, quantidade: number, tipoImpactoPreco: text })),
    observacoesProdutoPrinting: array(object({ observacaoId: text, observacao: text })),
    success: nullable(bool), isFicha: bool, impressoraNome: nullable(text), impressoraId: nullable(text),
  })),
  tipoVenda: oneOf("mesa", "balcao"), codigoVenda: text, senha: text, numeroMesa: nullable(text),
  nomeUsuarioPdvResponsavel: text, identificacao: nullable(text), dataImpressao: nullable(localDate),
});

// The registry writes go through a chain that drops every null, empty text, empty list and emptied object, so
// each key may be missing; what is sent keeps the template's order. A flag with a default in its call is
// never null, and false survives the chain: those flags are always there. The printer switch has no chain.
const cliente = (withDates) => object({
  "nome?": text, "razaoSocial?": text, "cpf?": text, "cnpj?": text, "telefone?": text, "email?": text,
  "endereco?": object({
    "rua?": text, "cep?": text, "numero?": text, "bairro?": text, "complemento?": text, "cidade?": text, "estado?": text,
  }),
  "ativo?": bool,
  ...(withDates ? { "dataCriacao?": text, "dataAtualizacao?": text } : {}),
});
const usuarioPdv = object({ "nome?": text, "ativo?": bool, "password?": text, "perfilPdvId?": text, "telefone?": text });
const complemento = object({ "nome?": text, "descricao?": text, "valor?": money, ativo: bool, "tipoImpactoPreco?": text });
const grupoComplementos = object({
  "nome?": text, "obrigatorio?": bool, "qtdMinima?": integer, "qtdMaxima?": integer, "ordem?": integer, ativo: bool,
  "complementosIds?": array(text),
});
const grupoProdutosNovo = object({
  "nome?": text, "ativo?": bool, "imagemUrl?": text, "corHex?": text, "iconName?": text, "ativoDelivery?": bool,
  "ativoLocal?": bool,
});
const grupoProdutosAlterado = object({
  "nome?": text, "ativo?": bool, "imagemUrl?": text, "ordem?": integer, "corHex?": text, "iconName?": text,
  "ativoDelivery?": bool, "ativoLocal?": bool,
});
const produto = (delivery) => object({
  "nome?": text, "impressorasIds?": array(text), ativo: bool, "descricao?": text, "codigoEan?": text,
  "imagemUrl?": text, "valor?": money, "grupoId?": text, "unidadeMedida?": text, favorito: bool,
  abreComplementos: bool, incideTaxa: bool, permiteAcrescimo: bool, permiteDesconto: bool,
  [delivery]: bool, ativoLocal: bool, "gruposComplementosIds?": array(text),
});
const togglePrinter = object({
  terminais: array(object({ terminalId: text, config: object({ ativo: nullable(bool) }) })),
});

// The columns the sync connector sends as booleans, per table, as the terminal's description marks them
// (contract_columns.json); every other 0/1 column goes as the stored integer.
const BOOLEAN_COLUMNS = new Map(Object.entries(COLUMNS).map(([table, columns]) =>
  [table, new Set(columns.filter((column) => column.booleanOnUpload).map((column) => column.column))]));
// A sale's rows go up as the shared-sale document describes them: each column whose record declares it money
// (whole centavos) or a date (the contract's UTC form) is held to that there too, not to the store's type.
const SALE_RECORDS = new Map([
  ["venda", documentoVenda], ["produto_lancado", produtoLancado], ["complemento_lancado", complementoLancado],
  ["observacao_lancada", observacaoLancada], ["pagamento", pagamento], ["taxa_lancada", taxaLancada],
].map(([table, record]) => [table, new Map(record.fields.map((field) => [field.name, field.shape]))]));

/// One queued transaction's upload: a list of changes, each op, table and data in that order; data holds "id"
/// first, then columns of that table in camel case with values of the column's type.
function uploadBody(schema) {
  const camelColumns = new Map();
  for (const [table, columns] of schema) {
    camelColumns.set(table, new Map(Object.entries(columns).map(([column, type]) => [snakeToCamel(column), { column, type }])));
  }
  const change = object({ op: oneOf("put", "patch", "delete"), table: oneOf(...schema.keys()), data: any });
  const checkData = (op, table, data, at, problems) => {
    if (data === null || typeof data !== "object" || Array.isArray(data)) {
      problems.push(`${at}: esperado objeto, veio ${kindName(data)}`);
      return;
    }
    const keys = Object.keys(data);
    if (keys[0] !== "id") problems.push(`${at}: "id" deve ser a primeira chave`);
    if (typeof data.id !== "string" || data.id === "") problems.push(`${at}.id: esperado texto não vazio`);
    if (op === "delete" && keys.length > 1) problems.push(`${at}: uma exclusão leva só "id"`);
    const columns = camelColumns.get(table);
    if (!columns) return;
    for (const key of keys.filter((k) => k !== "id")) {
      const column = columns.get(key);
      if (!column) {
        problems.push(`${at}: coluna fora do contrato "${key}"`);
        continue;
      }
      const declared = SALE_RECORDS.get(table)?.get(key);
      const isMoney = declared?.kind === "money";
      const isDate = declared?.kind === "date";
      const expected = BOOLEAN_COLUMNS.get(table)?.has(column.column) ? nullable(bool) : isMoney ? nullable(money) : isDate ? nullable(date)
        : column.type === "integer" ? nullable(integer) : column.type === "real" ? nullable(number) : nullable(text);
      check(expected, data[key], `${at}.${key}`, problems);
    }
  };
  // To a reader: one put of each sale table, each with its money and time columns.
  const model = () => {
    const example = [];
    const fields = [];
    for (const [table, declared] of SALE_RECORDS) {
      if (!camelColumns.has(table)) continue;
      const data = { id: `${table}-1` };
      for (const [key, inner] of declared) {
        if (!camelColumns.get(table).has(key) || !TYPED_KINDS.includes(inner.kind)) continue;
        data[key] = exampleOf(inner);
        fields.push({ path: [example.length, "data", key], kind: inner.kind });
      }
      example.push({ op: "put", table, data });
    }
    return { example, fields };
  };
  return custom((changes, at, problems) => {
    if (!Array.isArray(changes)) {
      problems.push(`${at}: esperado lista, veio ${kindName(changes)}`);
      return;
    }
    if (changes.length === 0) problems.push(`${at}: uma transação sem alterações não é enviada`);
    changes.forEach((element, i) => {
      check(change, element, `${at}[${i}]`, problems);
      if (element && typeof element === "object" && "data" in element) {
        checkData(element.op, element.table, element.data, `${at}[${i}].data`, problems);
      }
    });
  }, model);
}

// ---- the money and times each body carries ----

// The kinds a request must send in the contract's own form: whole centavos, a UTC time, a local time.
const TYPED_KINDS = ["money", "date", "localDate"];
const EXAMPLES = {
  text: "x", number: 1.5, integer: 1, bool: true, money: 10.5, uuid: "3b241101-e2bb-4255-8caf-4136c566a962",
  uuid4: "3b241101-e2bb-4255-8caf-4136c566a962", date: "2026-03-01T12:00:00.000Z", localDate: "2026-03-01T12:00:00", any: "x",
};
const modelOf = (s) => (typeof s.model === "function" ? s.model() : s.model);

/// A value that keeps shape s, every optional key and every list holding one element, so that each field
/// the shape types is there to be broken.
function exampleOf(s) {
  switch (s.kind) {
  case "literal": return s.value;
  case "oneOf": return s.values[0];
  case "array": return [exampleOf(s.of)];
  case "object": return Object.fromEntries(s.fields.map((f) => [f.name, exampleOf(f.shape)]));
  case "custom": {
    const model = modelOf(s);
    if (!model) throw new Error("forma própria sem modelo: o contrato não sabe dar um exemplo dela");
    return model.kind ? exampleOf(model) : model.example;
  }
  default:
    if (!(s.kind in EXAMPLES)) throw new Error(`forma sem exemplo: ${s.kind}`);
    return EXAMPLES[s.kind];
  }
}

/// Where shape s holds money or a time: each as {path (keys and list places from the body's top), kind}.
function typedIn(s, path = []) {
  switch (s.kind) {
  case "array": return typedIn(s.of, [...path, 0]);
  case "object": return s.fields.flatMap((f) => typedIn(f.shape, [...path, f.name]));
  case "custom": {
    const model = modelOf(s);
    if (!model) return [];
    return model.kind ? typedIn(model, path) : model.fields.map((f) => ({ path: [...path, ...f.path], kind: f.kind }));
  }
  default:
    return TYPED_KINDS.includes(s.kind) ? [{ path, kind: s.kind }] : [];
  }
}

// A key named as money ("valor…", "total…", "troco…") or a time ("data…") is one, unless said here why not.
const MONEY_NAME = /^(valor|total|troco)/;
const TIME_NAME = /^data/;
const NAMED_BUT_NOT_TYPED = [
  { key: /^valor(Desconto|Acrescimo)$/, why: "um desconto ou acréscimo é um valor ou uma porcentagem, conforme o seu tipo" },
  { key: /^valor$/, where: /taxasLancadas\[0\]\.valor$/, why: "o valor de uma taxa é um valor ou uma porcentagem, conforme o seu tipo" },
  { key: /^data(Criacao|Atualizacao)$/, route: /\/pessoas\/clientes/, why: "o cadastro de clientes escreve as suas datas como texto" },
];

/// The keys of shape s whose name says money or a time but whose shape is neither, each "where: why".
function namedButNotTyped(route, s, at = "corpo") {
  switch (s.kind) {
  case "array": return namedButNotTyped(route, s.of, `${at}[0]`);
  case "custom": {
    const model = modelOf(s);
    return model && model.kind ? namedButNotTyped(route, model, at) : [];
  }
  case "object":
    return s.fields.flatMap((f) => {
      const where = `${at}.${f.name}`;
      const inner = namedButNotTyped(route, f.shape, where);
      const wants = MONEY_NAME.test(f.name) ? "money" : TIME_NAME.test(f.name) ? "time" : null;
      if (!wants || ["object", "array"].includes(f.shape.kind)) return inner;
      const typed = wants === "money" ? f.shape.kind === "money" : ["date", "localDate"].includes(f.shape.kind);
      const excused = NAMED_BUT_NOT_TYPED.some(
        (e) => e.key.test(f.name) && (!e.route || e.route.test(route)) && (!e.where || e.where.test(where)));
      return typed || excused ? inner : [`${route} ${where}: o nome diz ${wants === "money" ? "dinheiro" : "data"}, a forma é ${f.shape.kind}`, ...inner];
    });
  default:
    return [];
  }
}

// ---- the routes ----

/// Every route of the back office (its router patterns) with what its requests must be.
function routes(schema) {
  // Through the terminal's client stack (the app headers) or a plain client (none of them).
  const stack = { appHeaders: true };
  const plain = { appHeaders: false };
  const json = (body, more = {}) => ({ body, contentType: JSON_TYPE, ...more });
  const read = (more = {}) => ({ body: NONE, ...more });
  // The registry screens and the cash writes show a refusal's "message".
  const registry = { ...stack, errorKey: "message" };
  const caixa = "/api/v1/caixa/operacao-caixa-terminal";
  const ownTerminal = { ...stack, terminalOf: ({ params }) => params.terminalId };
  const caixaWrite = { ...ownTerminal, errorKey: "message" };
  const movimentacao = object({ valor: money, descricao: text, realizadoPorId: text });
  const mesas = "/compartilhador/api/v1";
  const vendas = "/api/v1/operacao-pdv/vendas";
  return {
    // session
    "POST /api/v1/auth/login/pdv": json(object({
      username: text, password: text, identificadorFisico: text, versaoApk: text, modeloDispositivo: text,
      firstLogin: bool, "terminalId?": text, "codigoTerminal?": text,
    }), plain),
    "GET /api/v1/auth/me": read(plain),
    "POST /api/v1/operacao-pdv/terminais/checkin": json(object({ modeloDispositivo: text, versaoApk: text, buildNumber: integer }), stack),
    // sync
    "POST /api/v1/powersync/token": json(object({ username: text, password: text, terminalId: uuid }), plain),
    "POST /api/v1/powersync/sync-updates": json(uploadBody(schema), plain),
    "POST /sync/stream": { body: UNWRITTEN },
    "GET /write-checkpoint2.json": { body: UNWRITTEN },
    // cash register
    [`GET ${caixa}/current/:terminalId`]: read({ query: { tipoRetorno: literal("detalhado") }, ...ownTerminal }),
    [`GET ${caixa}/:id`]: read({ query: { tipoRetorno: literal("detalhado") }, ...stack }),
    [`GET ${caixa}`]: read({
      query: { limit: literal("50"), terminalId: text, status: literal("fechado") }, ...stack, terminalOf: ({ query }) => query.terminalId,
    }),
    [`GET ${caixa}/current/:terminalId/sangrias`]: read(ownTerminal),
    [`GET ${caixa}/current/:terminalId/suprimentos`]: read(ownTerminal),
    [`POST ${caixa}/current/:terminalId/sangrias`]: json(movimentacao, caixaWrite),
    [`POST ${caixa}/current/:terminalId/suprimentos`]: json(movimentacao, caixaWrite),
    [`POST ${caixa}/current/:terminalId/fechamento`]: json(object({ valorFornecido: money, fechadoPorId: text }), caixaWrite),
    // fiscal
    [`POST ${vendas}/:id/emitir-nota`]: json(object({ modelo: oneOf(65, 55) }), stack),
    [`POST ${vendas}/:id/reemitir-nota`]: json(object({ "numero?": integer }), stack),
    [`POST ${vendas}/:id/cancelar-nota`]: json(object({ justificativa: text }), stack),
    [`PATCH ${vendas}/:id`]: json(object({ solicitarEmissaoFiscal: literal(true) }), stack),
    [`GET ${vendas}/:id/danfe`]: read({ query: { largura: oneOf("80", "58") }, accept: "image/png", ...stack }),
    // registries
    "POST /api/v1/pessoas/clientes": json(cliente(true), registry),
    "PATCH /api/v1/pessoas/clientes/:id": json(cliente(false), registry),
    "POST /api/v1/pessoas/usuarios-pdv": json(usuarioPdv, registry),
    "PATCH /api/v1/pessoas/usuarios-pdv/:id": json(usuarioPdv, registry),
    "POST /api/v1/cardapio/complementos-produto": json(complemento, registry),
    "PATCH /api/v1/cardapio/complementos-produto/:id": json(complemento, registry),
    "POST /api/v1/cardapio/grupos-complementos": json(grupoComplementos, registry),
    "PATCH /api/v1/cardapio/grupos-complementos/:id": json(grupoComplementos, registry),
    "POST /api/v1/cardapio/grupos-produtos": json(grupoProdutosNovo, registry),
    "PATCH /api/v1/cardapio/grupos-produtos/:id": json(grupoProdutosAlterado, registry),
    "POST /api/v1/cardapio/produtos": json(produto("ativoDelivery"), registry),
    "PATCH /api/v1/cardapio/produtos/:id": json(produto("ativoDelivery?"), registry),
    "PATCH /api/v1/preferencias/impressoras/:id": json(togglePrinter, plain),
    "GET /api/v1/preferencias/cores-disponiveis": read(plain),
    "GET /api/v1/preferencias/icones": read(plain),
    "GET /localidades/api/v1/localidades/estados": read(plain),
    "GET /localidades/api/v1/localidades/estados/:sigla/municipios": read({
      query: { sigla: text },
      ...plain,
      check: ({ params, query }) => (query.sigla === undefined || query.sigla === params.sigla ? []
        : [`consulta.sigla: esperado o estado do caminho ${JSON.stringify(params.sigla)}, veio ${JSON.stringify(query.sigla)}`]),
    }),
    // table sharing
    [`POST ${mesas}/mesas`]: json(vendaCompartilhada, stack),
    [`GET ${mesas}/mesas/resumo`]: read(stack),
    [`GET ${mesas}/mesas/by-tefid/:tefId`]: read(stack),
    [`GET ${mesas}/mesas/last-tef/:terminalId`]: read(ownTerminal),
    [`GET ${mesas}/mesas/:id`]: read(stack),
    [`DELETE ${mesas}/mesas/:id`]: read(stack),
    [`POST ${mesas}/mesas/:id/lock`]: json(lockRegister, stack),
    [`DELETE ${mesas}/mesas/:id/lock`]: read(stack),
    [`POST ${mesas}/pagamentos/confirm-tef-payment`]: json(confirmTefPayment, stack),
    "POST /compartilhador/api/v2/impressoes": json(eventoImpressao, stack),
    "GET /compartilhador/api/v2/impressoes/:vendaId": read(stack),
    "DELETE /compartilhador/api/v2/impressoes/:vendaId": read(stack),
  };
}

const APP_HEADERS = ["App-Version", "App-Build", "Platform", "Device-Model"];
const PLATFORMS = ["Stone", "PagSeguro", "Cielo", "Windows", "Unkown"];

/// The app headers as the description wants them: each there and filled in, or none at all.
function appHeaderProblems(wanted, headers) {
  const problems = [];
  for (const name of APP_HEADERS) {
    const value = headers[name.toLowerCase()];
    if (!wanted) {
      if (value !== undefined) problems.push(`cabeçalho fora do contrato "${name}"`);
      continue;
    }
    if (value === undefined || String(value).trim() === "") problems.push(`falta o cabeçalho "${name}"`);
    else if (name === "Platform" && !PLATFORMS.includes(value)) {
      problems.push(`cabeçalho "Platform": esperado um de ${PLATFORMS.join(", ")}, veio ${JSON.stringify(value)}`);
    }
  }
  return problems;
}

/// Where this back office knowingly differs from the written contract, each with its reason. Nothing else may.
const DIVERGENCES = [
  {
    what: "valores em dinheiro só em centavos inteiros",
    why: "decidido: o dinheiro muda de mãos em centavos; a tela, as linhas enviadas, o documento da mesa e o recibo levam os mesmos valores, arredondados uma vez onde são calculados",
  },
  {
    what: "POST /sync/stream e GET /write-checkpoint2.json não são verificados",
    why: "são o protocolo do próprio serviço de sincronização, que o contrato deixa fora do sistema; só o token e o envio de alterações são escritos",
  },
  {
    what: 'a alteração de um produto pode vir sem "ativoDelivery"',
    why: "decidido no terminal: uma alteração só leva a entrega quando pedida, para não desligá-la sozinha a cada edição",
  },
  {
    what: 'o cabeçalho "Idempotency-Key" do envio de alterações',
    why: "acréscimo decidido: o contrato não o escreve; um back office que o ignora não perde nada, e este aplica cada chave uma vez",
  },
];

const pathOf = (route) => route.slice(route.indexOf(" ") + 1);

/// The contract problems of one request to the route found (its "METHOD pattern"): an empty list when it keeps it.
class Contract {
  constructor(schema) {
    this.routes = routes(schema);
  }

  /// A request to a route this back office doesn't have. The root is the connectivity probe's, whose address
  /// the contract leaves to the terminal: it is answered 404, as an API server answers it, and is no problem.
  unknownRouteProblems(method, path) {
    return path === "/" ? [] : [`rota fora do contrato: ${method} ${path}`];
  }

  /// Each route whose body carries money or a time: an example body that keeps the contract, with every such
  /// field of it (its path and kind) for a case that breaks them; and the keys named as money or a time
  /// whose shape is neither.
  typedFields() {
    const routes = [];
    const untyped = [];
    for (const [route, description] of Object.entries(this.routes)) {
      const body = description.body;
      if (["none", "unwritten"].includes(body.kind)) continue;
      untyped.push(...namedButNotTyped(route, body));
      const fields = typedIn(body);
      if (fields.length === 0) continue;
      routes.push({ route, appHeaders: description.appHeaders, body: exampleOf(body), fields });
    }
    return { routes, untyped };
  }

  /// The routes of the router that have no description: each must have one.
  missing(routeList) {
    return routeList.filter((route) => !pathOf(route).startsWith("/_control/") && !(route in this.routes));
  }

  /// The key under which a refusal of this route says why: the one its caller reads.
  errorKey(route) {
    const description = this.routes[route];
    return (description && description.errorKey) || "mensagem";
  }

  /// session: the back office session the request's token names, if any.
  problems(route, { headers, params = {}, query, bodyText, session = null }) {
    const description = this.routes[route];
    if (!description) return [`rota fora do contrato: ${route}`];
    const problems = [];
    if (description.body.kind === "unwritten") return problems;
    problems.push(...appHeaderProblems(description.appHeaders, headers));
    if (description.accept) {
      const accepted = String(headers.accept || "").split(",").map((type) => type.split(";")[0].trim().toLowerCase());
      if (!accepted.includes(description.accept)) {
        problems.push(`cabeçalho "Accept": esperado ${description.accept}, veio ${JSON.stringify(headers.accept || "nenhum")}`);
      }
    }
    if (description.check) problems.push(...description.check({ params, query }));
    if (description.terminalOf && session) {
      const terminalId = description.terminalOf({ params, query });
      if (terminalId !== undefined && terminalId !== session.terminalId) {
        problems.push(`terminal: a sessão é do terminal ${session.terminalId}, não de ${JSON.stringify(terminalId)}`);
      }
    }
    const hasBody = bodyText.trim() !== "";
    if (description.body.kind === "none") {
      if (hasBody) problems.push("corpo: esta requisição não leva corpo");
    } else if (!hasBody) {
      problems.push("corpo: ausente");
    } else {
      const type = String(headers["content-type"] || "").split(";")[0].trim().toLowerCase();
      if (description.contentType && type !== description.contentType) {
        problems.push(`Content-Type: esperado ${description.contentType}, veio ${type || "nenhum"}`);
      }
      let body;
      let parsed = true;
      try {
        body = JSON.parse(bodyText);
      } catch {
        // The parser's message quotes the text, which may hold a password.
        parsed = false;
        problems.push("corpo: não é JSON");
      }
      if (parsed) check(description.body, body, "", problems);
    }
    const allowed = description.query || {};
    for (const [key, value] of Object.entries(query)) {
      if (!(key in allowed)) problems.push(`consulta: parâmetro fora do contrato "${key}"`);
      else check(allowed[key], value, `consulta.${key}`, problems);
    }
    for (const key of Object.keys(allowed)) if (!(key in query)) problems.push(`consulta: falta o parâmetro "${key}"`);
    return problems;
  }
}

module.exports = {
  Contract, DIVERGENCES, check,
  shapes: { text, number, integer, bool, money, uuid, uuid4, date, localDate, any, literal, oneOf, nullable, array, object },
};
