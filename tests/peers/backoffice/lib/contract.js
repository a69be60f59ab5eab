// The written contract of every request the terminal makes, one description per route, and the one checker
// that holds a request to it. A request that breaks it is answered 422 naming each problem; the problems are
// kept (control log, GET /_control/contract, and DATA/contract-problems.ndjson for a harness whose back
// office went away) so that no test passes over them.
//
// A description: { body, contentType, query }.
//   body: the shape of the JSON body (below), or NONE (no body at all), or UNWRITTEN (the contract doesn't
//   write this route's body: nothing is checked, and the route is listed in DIVERGENCES with the reason).
//   contentType: the media type the request must name when it carries a body.
//   query: { key: shape } of the query parameters; every other parameter is a problem.
// Shapes: text, number, integer, bool, date (ISO-8601 with zone), localDate (ISO-8601 without zone), any,
// literal(v), oneOf(...), nullable(s), array(s), object({key: s, "optional?": s}) (keys in that order, no
// other key), and custom(fn) for what depends on the value itself.
"use strict";

const { SECRET_KEY } = require("./control");
const { snakeToCamel } = require("./store");

// ---- shapes ----

const shape = (kind, extra = {}) => ({ kind, ...extra });
const text = shape("text");
const number = shape("number");
const integer = shape("integer");
const bool = shape("bool");
const date = shape("date");
const localDate = shape("localDate");
const any = shape("any");
const literal = (value) => shape("literal", { value });
const oneOf = (...values) => shape("oneOf", { values });
const nullable = (inner) => ({ ...inner, nullable: true });
const array = (of) => shape("array", { of });
const custom = (check) => shape("custom", { check });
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

const ISO_ZONED = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?(Z|[+-]\d{2}:\d{2})$/;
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
  case "date":
    if (typeof value !== "string" || !ISO_ZONED.test(value) || Number.isNaN(Date.parse(value))) wrong("data ISO-8601 com fuso");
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

// The sale row of the shared-sale document, its 33 keys in the row's order, then its lists.
const produtoLancado = object({
  id: text, quantidade: number, valorUnitario: number, valorUnitarioOriginal: nullable(number), valorFinal: number,
  empresaId: text, terminalId: text, removido: bool, incidiuTaxa: bool, tipoDesconto: nullable(text),
  valorDesconto: nullable(number), tipoAcrescimo: nullable(text), valorAcrescimo: nullable(number), dataLancamento: date,
  dataRemocao: nullable(date), motivoRemocao: nullable(text), produtoId: text, nomeProduto: text, vendaId: text,
  lancadoPorId: text, removidoPorId: nullable(text),
  complementos: array(object({
    id: text, grupoComplementoId: text, quantidade: number, empresaId: text, terminalId: text, valorUnitario: number,
    dataLancamento: date, complementoId: text, nomeComplemento: text, produtoLancadoId: text,
  })),
  observacoesLancadas: array(object({
    id: text, observacao: text, empresaId: text, terminalId: text, dataLancamento: date, produtoLancadoId: text,
  })),
});
const pagamento = object({
  id: text, valor: number, cancelado: bool, empresaId: text, terminalId: text, isTefUsed: bool,
  isTefConfirmed: nullable(bool), tefIdentifier: nullable(text), tefAdquirente: nullable(text),
  cnpjAdquirente: nullable(text), codigoAutorizacao: nullable(text), tipoIntegracao: nullable(text),
  bandeiraCartao: nullable(text), dataCriacao: date, dataCancelamento: nullable(date), vendaId: text,
  realizadoPorId: text, canceladoPorId: nullable(text), meioPagamentoId: text,
});
const taxaLancada = object({
  id: text, vendaId: text, taxaId: text, empresaId: text, terminalId: text, nome: text, tipo: text, valor: number,
  quantidade: integer, valorCalculado: number, lancadoAutomatico: bool, lancadoPorId: text,
  removidoPorId: nullable(text), dataLancamento: date, dataRemocao: nullable(date),
});
const statusMesa = oneOf("aberta", "em_uso", "paga_aberta", "encerrada");
const vendaCompartilhada = object({
  id: text, numeroVenda: integer, codigoVenda: text, senha: nullable(text), tipoVenda: text,
  identificacao: nullable(text), operacaoCaixaTerminalId: nullable(text), vendaCompartilhada: bool,
  numeroMesa: nullable(text), statusMesa: nullable(statusMesa), empresaId: text, terminalId: text, valorFinal: number,
  totalDesconto: number, totalAcrescimo: number, tipoDesconto: nullable(text), valorDesconto: nullable(number),
  tipoAcrescimo: nullable(text), valorAcrescimo: nullable(number), dataCriacao: date, dataUltimaModificacao: date,
  dataUltimoProdutoLancado: date, dataFinalizacao: nullable(date), dataCancelamento: nullable(date),
  motivoCancelamento: nullable(text), firstSyncedAt: nullable(date), finalizacaoSyncedAt: nullable(date),
  feedbackEmissaoFiscal: nullable(text), documentoCpfCnpj: nullable(text), clientId: nullable(text),
  ultimoResponsavelId: text, abertoPorId: text, canceladoPorId: nullable(text),
  produtosLancados: array(produtoLancado), pagamentos: array(pagamento), taxasLancadas: array(taxaLancada),
  resumoMesa: object({
    id: text, numeroMesa: text, status: statusMesa, abertoPorNome: text, ultimoUsuarioNome: text,
    identificacao: nullable(text), clienteNome: nullable(text), documentoCpfCnpj: nullable(text), dataCriacao: date,
    dataUltimaModificacao: date, dataUltimoProdutoLancado: date,
  }),
});
const lockRegister = object({
  usuarioId: text, usuarioNome: text, terminalId: text, codigoTerminal: text, nomeTerminal: text, dataBloqueio: date,
});
const confirmTefPayment = object({
  tefIdentifier: text, codigoAutorizacao: text, cnpjAdquirente: text, tipoIntegracao: literal("1"), bandeiraCartao: text,
});
// The remote body of an order-print event: "senha" is "" when the sale has none, and "isFicha" false when unknown.
const eventoImpressao = object({
  id: text, vendaId: text,
  produtosPrinting: array(object({
    produtoLancadoId: text, produtoId: text, nome: text, valorUnitario: nullable(number), quantidade: number,
    complementosPrinting: array(object({ complementoId: text, nome: text, quantidade: number, tipoImpactoPreco: text })),
    observacoesProdutoPrinting: array(object({ observacaoId: text, observacao: text })),
    success: nullable(bool), isFicha: bool, impressoraNome: nullable(text), impressoraId: nullable(text),
  })),
  tipoVenda: oneOf("mesa", "balcao"), codigoVenda: text, senha: text, numeroMesa: nullable(text),
  nomeUsuarioPdvResponsavel: text, identificacao: nullable(text), dataImpressao: nullable(localDate),
});

// The registry writes go through a chain that drops every null, empty text, empty list and emptied object, so
// each key may be missing; what is sent keeps the template's order. The printer switch has no chain.
const cliente = (withDates) => object({
  "nome?": text, "razaoSocial?": text, "cpf?": text, "cnpj?": text, "telefone?": text, "email?": text,
  "endereco?": object({
    "rua?": text, "cep?": text, "numero?": text, "bairro?": text, "complemento?": text, "cidade?": text, "estado?": text,
  }),
  "ativo?": bool,
  ...(withDates ? { "dataCriacao?": text, "dataAtualizacao?": text } : {}),
});
const usuarioPdv = object({ "nome?": text, "ativo?": bool, "password?": text, "perfilPdvId?": text, "telefone?": text });
const complemento = object({ "nome?": text, "descricao?": text, "valor?": number, "ativo?": bool, "tipoImpactoPreco?": text });
const grupoComplementos = object({
  "nome?": text, "obrigatorio?": bool, "qtdMinima?": integer, "qtdMaxima?": integer, "ordem?": integer, "ativo?": bool,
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
const produto = object({
  "nome?": text, "impressorasIds?": array(text), "ativo?": bool, "descricao?": text, "codigoEan?": text,
  "imagemUrl?": text, "valor?": number, "grupoId?": text, "unidadeMedida?": text, "favorito?": bool,
  "abreComplementos?": bool, "incideTaxa?": bool, "permiteAcrescimo?": bool, "permiteDesconto?": bool,
  "ativoDelivery?": bool, "ativoLocal?": bool, "gruposComplementosIds?": array(text),
});
const togglePrinter = object({
  terminais: array(object({ terminalId: text, config: object({ ativo: nullable(bool) }) })),
});

// The columns the sync connector sends as booleans; every other 0/1 column goes as the stored integer.
const BOOLEAN_COLUMNS = new Set(["ativo", "imprimir_senha", "removido", "incidiu_taxa", "exigir_motivo_cancelamento"]);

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
      const expected = BOOLEAN_COLUMNS.has(column.column) ? nullable(bool)
        : column.type === "integer" ? nullable(integer) : column.type === "real" ? nullable(number) : nullable(text);
      check(expected, data[key], `${at}.${key}`, problems);
    }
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
  });
}

// ---- the routes ----

/// Every route of the back office (its router patterns) with what its requests must be.
function routes(schema) {
  const json = (body, more = {}) => ({ body, contentType: JSON_TYPE, ...more });
  const read = (more = {}) => ({ body: NONE, ...more });
  const caixa = "/api/v1/caixa/operacao-caixa-terminal";
  const movimentacao = object({ valor: number, descricao: text, realizadoPorId: text });
  const mesas = "/compartilhador/api/v1";
  const vendas = "/api/v1/operacao-pdv/vendas";
  return {
    // session
    "POST /api/v1/auth/login/pdv": json(object({
      username: text, password: text, identificadorFisico: text, versaoApk: text, modeloDispositivo: text,
      firstLogin: bool, "terminalId?": text, "codigoTerminal?": text,
    })),
    "GET /api/v1/auth/me": read(),
    "POST /api/v1/operacao-pdv/terminais/checkin": json(object({ modeloDispositivo: text, versaoApk: text, buildNumber: integer })),
    // sync
    "POST /api/v1/powersync/token": json(object({ username: text, password: text, terminalId: text })),
    "POST /api/v1/powersync/sync-updates": json(uploadBody(schema)),
    "POST /sync/stream": { body: UNWRITTEN },
    "GET /write-checkpoint2.json": { body: UNWRITTEN },
    // cash register
    [`GET ${caixa}/current/:terminalId`]: read({ query: { tipoRetorno: literal("detalhado") } }),
    [`GET ${caixa}/:id`]: read({ query: { tipoRetorno: literal("detalhado") } }),
    [`GET ${caixa}`]: read({ query: { limit: literal("50"), terminalId: text, status: literal("fechado") } }),
    [`GET ${caixa}/current/:terminalId/sangrias`]: read(),
    [`GET ${caixa}/current/:terminalId/suprimentos`]: read(),
    [`POST ${caixa}/current/:terminalId/sangrias`]: json(movimentacao),
    [`POST ${caixa}/current/:terminalId/suprimentos`]: json(movimentacao),
    [`POST ${caixa}/current/:terminalId/fechamento`]: json(object({ valorFornecido: number, fechadoPorId: text })),
    // fiscal
    [`POST ${vendas}/:id/emitir-nota`]: json(object({ modelo: oneOf(65, 55) })),
    [`POST ${vendas}/:id/reemitir-nota`]: json(object({ "numero?": integer })),
    [`POST ${vendas}/:id/cancelar-nota`]: json(object({ justificativa: text })),
    [`PATCH ${vendas}/:id`]: json(object({ solicitarEmissaoFiscal: literal(true) })),
    [`GET ${vendas}/:id/danfe`]: read({ query: { largura: oneOf("80", "58") } }),
    // registries
    "POST /api/v1/pessoas/clientes": json(cliente(true)),
    "PATCH /api/v1/pessoas/clientes/:id": json(cliente(false)),
    "POST /api/v1/pessoas/usuarios-pdv": json(usuarioPdv),
    "PATCH /api/v1/pessoas/usuarios-pdv/:id": json(usuarioPdv),
    "POST /api/v1/cardapio/complementos-produto": json(complemento),
    "PATCH /api/v1/cardapio/complementos-produto/:id": json(complemento),
    "POST /api/v1/cardapio/grupos-complementos": json(grupoComplementos),
    "PATCH /api/v1/cardapio/grupos-complementos/:id": json(grupoComplementos),
    "POST /api/v1/cardapio/grupos-produtos": json(grupoProdutosNovo),
    "PATCH /api/v1/cardapio/grupos-produtos/:id": json(grupoProdutosAlterado),
    "POST /api/v1/cardapio/produtos": json(produto),
    "PATCH /api/v1/cardapio/produtos/:id": json(produto),
    "PATCH /api/v1/preferencias/impressoras/:id": json(togglePrinter),
    "GET /api/v1/preferencias/cores-disponiveis": read(),
    "GET /api/v1/preferencias/icones": read(),
    "GET /localidades/api/v1/localidades/estados": read(),
    "GET /localidades/api/v1/localidades/estados/:sigla/municipios": read({ query: { sigla: text } }),
    // table sharing
    [`POST ${mesas}/mesas`]: json(vendaCompartilhada),
    [`GET ${mesas}/mesas/resumo`]: read(),
    [`GET ${mesas}/mesas/by-tefid/:tefId`]: read(),
    [`GET ${mesas}/mesas/last-tef/:terminalId`]: read(),
    [`GET ${mesas}/mesas/:id`]: read(),
    [`DELETE ${mesas}/mesas/:id`]: read(),
    [`POST ${mesas}/mesas/:id/lock`]: json(lockRegister),
    [`DELETE ${mesas}/mesas/:id/lock`]: read(),
    [`POST ${mesas}/pagamentos/confirm-tef-payment`]: json(confirmTefPayment),
    "POST /compartilhador/api/v2/impressoes": json(eventoImpressao),
    "GET /compartilhador/api/v2/impressoes/:vendaId": read(),
    "DELETE /compartilhador/api/v2/impressoes/:vendaId": read(),
  };
}

/// Where this back office knowingly differs from the written contract, each with its reason. Nothing else may.
const DIVERGENCES = [
  {
    what: "POST /sync/stream e GET /write-checkpoint2.json não são verificados",
    why: "são o protocolo do próprio serviço de sincronização, que o contrato deixa fora do sistema; só o token e o envio de alterações são escritos",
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

  /// The routes of the router that have no description: each must have one.
  missing(routeList) {
    return routeList.filter((route) => !pathOf(route).startsWith("/_control/") && !(route in this.routes));
  }

  problems(route, { headers, query, bodyText }) {
    const description = this.routes[route];
    if (!description) return [`rota fora do contrato: ${route}`];
    const problems = [];
    if (description.body.kind === "unwritten") return problems;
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

module.exports = { Contract, DIVERGENCES, check, shapes: { text, number, integer, bool, date, localDate, any, literal, oneOf, nullable, array, object } };
