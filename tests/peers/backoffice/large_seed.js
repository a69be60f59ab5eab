// A big restaurant for the first-sync checks: the demo seed beside this file plus a long menu (each product
// mapped to a printer) and a history of finished sales with their lines and payments, all generated
// deterministically so that two runs stream the same rows.
//
//   node tests/peers/backoffice/large_seed.js ci|full FILE
//
// writes the seed to FILE; the back office builds it in memory itself with --large-seed ci|full.
//   full: 10,000 more products, 50,000 sales (100,000 lines, 45,000 payments) — 215,116 synced rows;
//   ci:   1,000 more products, 5,000 sales (10,000 lines, 4,500 payments) — 21,616 synced rows.
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const SIZES = {
  full: { produtos: 10000, vendas: 50000 },
  ci: { produtos: 1000, vendas: 5000 },
};

/// A UUID-shaped id that depends only on its name, so rows keep their ids from one run to the next.
function idOf(name) {
  const hex = crypto.createHash("sha1").update(`pdv-large-seed:${name}`).digest("hex");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-5${hex.slice(13, 16)}-a${hex.slice(17, 20)}-${hex.slice(20, 32)}`;
}

/// A small deterministic generator: the same sequence of prices and counts at every run.
function randomSource(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

const money = (value) => Math.round(value * 100) / 100;

function isoDay(base, minutes) {
  return new Date(base + minutes * 60000).toISOString().replace("Z", "-03:00");
}

const WORDS = ["Prato", "Porção", "Lanche", "Suco", "Cerveja", "Drink", "Sobremesa", "Salada", "Massa", "Pizza",
  "Caldo", "Espeto", "Peixe", "Frango", "Bife", "Torta", "Café", "Chá", "Vinho", "Água"];
const STYLES = ["da casa", "especial", "tradicional", "grande", "pequeno", "gelado", "quente", "do chef", "light", "duplo"];

/// The seed with the generated rows added to its tables; base is the parsed demo seed.
function generate(base, size) {
  const counts = SIZES[size];
  if (!counts) throw new Error(`tamanho desconhecido: ${size} (use ${Object.keys(SIZES).join(" ou ")})`);
  const seed = JSON.parse(JSON.stringify(base));
  const tables = seed.tabelas;
  const random = randomSource(20260105);
  const empresa = tables.empresa[0].id;
  const terminal = tables.terminal[0].id;
  const usuario = tables.usuario_pdv[0].id;
  const grupos = tables.grupo_produtos.map((g) => g.id);
  const impressoras = tables.impressora.map((i) => i.id);
  const meios = tables.meio_pagamento.map((m) => m.id);
  const produtoTemplate = tables.produto[0];
  const start = Date.parse("2025-01-05T12:00:00.000Z");
  seed.descricao = `Um restaurante grande (${size}) gerado para medir e testar a primeira sincronização.`;

  const produtos = [];
  const firstCode = Math.max(...tables.produto.map((p) => p.codigo_produto)) + 1;
  for (let i = 0; i < counts.produtos; i++) {
    const nome = `${WORDS[i % WORDS.length]} ${STYLES[Math.floor(i / WORDS.length) % STYLES.length]} ${i + 1}`;
    const id = idOf(`produto/${i}`);
    produtos.push({ id, nome, valor: money(5 + random() * 120) });
    tables.produto.push({
      ...produtoTemplate, id, nome, descricao: nome, codigo_produto: firstCode + i, valor: produtos[i].valor,
      ordem: firstCode + i, favorito: 0, abre_complementos: 0, grupo_produtos_id: grupos[i % grupos.length],
    });
    tables.produto_impressora_map.push({
      id: idOf(`produto_impressora_map/${i}`), impressora_id: impressoras[i % impressoras.length], produto_id: id,
      empresa_id: empresa,
    });
  }

  tables.venda = tables.venda || [];
  tables.produto_lancado = tables.produto_lancado || [];
  tables.pagamento = tables.pagamento || [];
  for (let v = 0; v < counts.vendas; v++) {
    const vendaId = idOf(`venda/${v}`);
    const aberta = isoDay(start, v * 7);
    const fechada = isoDay(start, v * 7 + 40);
    let total = 0;
    // Two lines each; nine sales in ten have one payment, the rest none (paid elsewhere, cancelled).
    for (let l = 0; l < 2; l++) {
      const produto = produtos[Math.floor(random() * produtos.length)];
      const quantidade = 1 + Math.floor(random() * 3);
      const valorFinal = money(produto.valor * quantidade);
      total = money(total + valorFinal);
      tables.produto_lancado.push({
        id: idOf(`produto_lancado/${v}/${l}`), quantidade, empresa_id: empresa, terminal_id: terminal,
        valor_unitario: produto.valor, valor_unitario_original: produto.valor, valor_final: valorFinal, removido: 0,
        incidiu_taxa: 0, tipo_desconto: null, valor_desconto: 0, tipo_acrescimo: null, valor_acrescimo: 0,
        data_lancamento: aberta, data_remocao: null, motivo_remocao: null, produto_id: produto.id,
        nome_produto: produto.nome, venda_id: vendaId, lancado_por_id: usuario, removido_por_id: null,
      });
    }
    const mesa = v % 3 !== 0;
    tables.venda.push({
      id: vendaId, numero_venda: v + 1, codigo_venda: `V${String(v + 1).padStart(7, "0")}`, senha: null,
      venda_compartilhada: 0, numero_mesa: mesa ? String(1 + (v % 20)) : null, status_mesa: mesa ? "encerrada" : null,
      tipo_venda: mesa ? "mesa" : "balcao", operacao_caixa_terminal_id: null, identificacao: null, empresa_id: empresa,
      terminal_id: terminal, valor_final: total, total_desconto: 0, total_acrescimo: 0, tipo_desconto: null,
      valor_desconto: 0, tipo_acrescimo: null, valor_acrescimo: 0, data_criacao: aberta, data_ultima_modificacao: fechada,
      data_ultimo_produto_lancado: aberta, data_finalizacao: fechada, data_cancelamento: null, motivo_cancelamento: null,
      first_synced_at: aberta, finalizacao_synced_at: fechada, feedback_emissao_fiscal: null, documento_cpf_cnpj: null,
      client_id: null, ultimo_responsavel_id: usuario, aberto_por_id: usuario, cancelado_por_id: null,
    });
    if (v % 10 !== 9) {
      tables.pagamento.push({
        id: idOf(`pagamento/${v}`), valor: total, cancelado: 0, data_criacao: fechada, is_tef_used: 0,
        is_tef_confirmed: 0, tef_identifier: null, tef_adquirente: null, cnpj_adquirente: null, codigo_autorizacao: null,
        tipo_integracao: null, bandeira_cartao: null, empresa_id: empresa, terminal_id: terminal, data_cancelamento: null,
        venda_id: vendaId, realizado_por_id: usuario, cancelado_por_id: null, meio_pagamento_id: meios[v % meios.length],
      });
    }
  }
  return seed;
}

function readBase() {
  return JSON.parse(fs.readFileSync(path.join(__dirname, "seed.json"), "utf8"));
}

/// Writes the seed table by table, a row to a line, so that no single giant text is built.
function writeSeed(seed, file) {
  const fd = fs.openSync(file, "w");
  try {
    const { tabelas, ...rest } = seed;
    fs.writeSync(fd, JSON.stringify(rest).slice(0, -1) + ',\n"tabelas": {\n');
    Object.entries(tabelas).forEach(([table, rows], t) => {
      fs.writeSync(fd, `${t === 0 ? "" : ",\n"}${JSON.stringify(table)}: [\n`);
      rows.forEach((row, i) => fs.writeSync(fd, `${i === 0 ? "" : ",\n"}${JSON.stringify(row)}`));
      fs.writeSync(fd, "\n]");
    });
    fs.writeSync(fd, "\n}}\n");
  } finally {
    fs.closeSync(fd);
  }
}

if (require.main === module) {
  const [size, file] = process.argv.slice(2);
  if (!SIZES[size] || !file) {
    process.stderr.write("uso: node large_seed.js ci|full ARQUIVO\n");
    process.exit(2);
  }
  writeSeed(generate(readBase(), size), file);
}

module.exports = { generate, readBase, SIZES };
