// The back office's cash register for the seeded terminal: one open operation whose totals are summed from
// the seed's "caixa" sales, the withdrawals and reinforcements recorded against it, its closing, and the
// closed operations' history. Every total is computed here, as the real back office does; the terminal
// only shows them.
"use strict";

const { HttpError } = require("../lib/router");

const BASE = "/api/v1/caixa/operacao-caixa-terminal";

const cents = (value) => Math.round(value * 100) / 100;
const sum = (list, of) => cents(list.reduce((total, item) => total + (of(item) || 0), 0));

function register(app) {
  const { router, store } = app;
  let operacoes = []; // every operation, oldest first

  const seedOperacao = () => {
    const seed = app.seed.caixa;
    if (!seed || !seed.operacaoAberta) return;
    operacoes.push({
      ...seed.operacaoAberta,
      status: "aberto",
      vendas: JSON.parse(JSON.stringify(seed.vendas || [])),
      sangrias: [],
      suprimentos: [],
      fechamento: null,
    });
  };
  app.onReset(() => {
    operacoes = [];
    seedOperacao();
  });

  const nomeUsuario = (id) => {
    const usuario = store.row("usuario_pdv", id);
    return usuario ? usuario.nome : id;
  };
  const aberta = (terminalId) => operacoes.find((o) => o.terminalId === terminalId && o.status === "aberto");
  const abertaOu404 = (terminalId) => {
    const operacao = aberta(terminalId);
    if (!operacao) throw new HttpError(404, "Nenhuma operação de caixa em andamento para o terminal");
    return operacao;
  };

  // A means names its fiscal form by the form's name, as the terminal reads it.
  const formaFiscal = (meio) =>
    store.rows("forma_pagamento_fiscal").find((f) => f.nome === meio.forma_pagamento_fiscal_ref || f.id === meio.forma_pagamento_fiscal_ref);

  const resumoPagamentos = (vendas) => {
    const pagamentos = vendas.flatMap((v) => v.pagamentos || []);
    const meios = new Map();
    for (const p of pagamentos) {
      const meio = store.row("meio_pagamento", p.meioPagamentoId) || { nome: p.meioPagamentoId };
      const forma = formaFiscal(meio) || { nome: "" };
      const atual = meios.get(p.meioPagamentoId) || {
        nomeMeioPagamento: meio.nome,
        nomeFormaPagamentoFiscal: forma.nome,
        meioPagamentoId: p.meioPagamentoId,
        valorContabilizado: 0,
      };
      atual.valorContabilizado = cents(atual.valorContabilizado + p.valor - (p.troco || 0));
      meios.set(p.meioPagamentoId, atual);
    }
    const dinheiro = pagamentos.filter((p) => {
      const meio = store.row("meio_pagamento", p.meioPagamentoId);
      const forma = meio && formaFiscal(meio);
      return forma && forma.nome === "dinheiro";
    });
    const total = sum(pagamentos, (p) => p.valor);
    const totalTroco = sum(pagamentos, (p) => p.troco);
    return {
      totalDinheiro: sum(dinheiro, (p) => p.valor),
      total,
      totalTroco,
      totalLiquido: cents(total - totalTroco),
      meiosPagamento: [...meios.values()],
    };
  };

  const agrupados = (itens, comValor) => {
    const porNome = new Map();
    for (const item of itens) {
      const atual = porNome.get(item.nome) || (comValor ? { nome: item.nome, valorLiquidoFinal: 0, quantidade: 0 } : { nome: item.nome, quantidade: 0 });
      atual.quantidade += item.quantidade;
      if (comValor) atual.valorLiquidoFinal = cents(atual.valorLiquidoFinal + item.quantidade * item.valorUnitario);
      porNome.set(item.nome, atual);
    }
    return [...porNome.values()];
  };

  const detalhada = (o) => {
    const efetivadas = o.vendas.filter((v) => !v.cancelada);
    const produtos = efetivadas.flatMap((v) => v.produtos || []);
    const complementos = efetivadas.flatMap((v) => v.complementos || []);
    const bruto = sum(produtos, (p) => p.quantidade * p.valorUnitario);
    const desconto = sum(efetivadas, (v) => v.desconto);
    const acrescimo = sum(efetivadas, (v) => v.acrescimo);
    const aumenta = sum(complementos.filter((c) => c.valorUnitario > 0), (c) => c.quantidade * c.valorUnitario);
    const diminui = sum(complementos.filter((c) => c.valorUnitario < 0), (c) => -c.quantidade * c.valorUnitario);
    const pagamentos = resumoPagamentos(efetivadas);
    const totalSuprimento = sum(o.suprimentos, (m) => m.valor);
    const totalSangria = sum(o.sangrias, (m) => m.valor);
    const empresa = store.row("empresa", o.empresaId) || {};
    const terminal = store.row("terminal", o.terminalId) || {};
    return {
      id: o.id,
      status: o.status,
      empresaId: o.empresaId,
      abertoPorId: o.abertoPorId,
      terminalId: o.terminalId,
      dataAbertura: o.dataAbertura,
      nomeEmpresa: empresa.nome_fantasia || "",
      codigoTerminal: terminal.codigo_interno || "",
      resumoFechamento: o.fechamento,
      resumoOperacao: {
        totalProdutoBruto: bruto,
        totalLiquido: cents(bruto - desconto + acrescimo + aumenta - diminui),
        totalDescontoProdutos: desconto,
        totalAcrescimoProdutos: acrescimo,
        totalComplementoAumenta: aumenta,
        totalComplementoDiminui: diminui,
        countVendasEfetivadas: efetivadas.length,
        countVendasCanceladas: o.vendas.length - efetivadas.length,
        countProdutosVendidos: produtos.reduce((n, p) => n + p.quantidade, 0),
      },
      resumoCaixa: {
        totalSuprimento,
        totalSangria,
        valorLiquidoDinheiroCaixa: cents(pagamentos.totalDinheiro - pagamentos.totalTroco + totalSuprimento - totalSangria),
      },
      resumoPagamentos: pagamentos,
      totalProdutosVendidos: agrupados(produtos, true),
      totalAdicionaisVendidos: agrupados(complementos, false),
    };
  };

  const exigeDetalhado = (ctx) => {
    if (ctx.query.tipoRetorno !== "detalhado") throw new HttpError(400, `tipoRetorno não suportado: ${ctx.query.tipoRetorno}`);
  };
  const objeto = (ctx) => {
    if (!ctx.body || typeof ctx.body !== "object" || Array.isArray(ctx.body)) {
      return { status: 400, body: { message: "O corpo deve ser um objeto JSON" } };
    }
    return null;
  };

  router.get(`${BASE}/current/:terminalId`, (ctx) => {
    app.requireToken(ctx, "sessao");
    exigeDetalhado(ctx);
    return { status: 200, body: detalhada(abertaOu404(ctx.params.terminalId)) };
  });

  router.get(`${BASE}/:id`, (ctx) => {
    app.requireToken(ctx, "sessao");
    exigeDetalhado(ctx);
    const operacao = operacoes.find((o) => o.id === ctx.params.id);
    if (!operacao) throw new HttpError(404, `Operação ${ctx.params.id} não encontrada`);
    return { status: 200, body: detalhada(operacao) };
  });

  router.get(BASE, (ctx) => {
    app.requireToken(ctx, "sessao");
    const limit = Number(ctx.query.limit || 50);
    if (!Number.isInteger(limit) || limit <= 0) throw new HttpError(400, `limit inválido: ${ctx.query.limit}`);
    const items = operacoes
      .filter((o) => o.terminalId === ctx.query.terminalId && (!ctx.query.status || o.status === ctx.query.status))
      .reverse()
      .slice(0, limit)
      .map((o) => ({
        id: o.id,
        status: o.status,
        empresaId: o.empresaId,
        abertoPorId: o.abertoPorId,
        terminalId: o.terminalId,
        fechadoPorId: o.fechamento ? o.fechamento.fechadoPorId : null,
        nomeResponsavelFechamento: o.fechamento ? o.fechamento.responsavelFechamento : null,
        dataAbertura: o.dataAbertura,
        dataFechamento: o.fechamento ? o.fechamento.dataFechamento : null,
      }));
    return { status: 200, body: { items, total: items.length } };
  });

  const listaDe = (kind) => (ctx) => {
    app.requireToken(ctx, "sessao");
    const operacao = abertaOu404(ctx.params.terminalId);
    return { status: 200, body: operacao[kind].map(({ valor, descricao, nomeResponsavel, dataCriacao }) => ({ valor, descricao, nomeResponsavel, dataCriacao })) };
  };
  const registraEm = (kind) => (ctx) => {
    app.requireToken(ctx, "sessao");
    const recusa = objeto(ctx);
    if (recusa) return recusa;
    const { valor, descricao, realizadoPorId } = ctx.body;
    if (typeof valor !== "number" || typeof descricao !== "string" || typeof realizadoPorId !== "string") {
      return { status: 400, body: { message: "Informe valor (número), descricao e realizadoPorId (textos)" } };
    }
    const operacao = aberta(ctx.params.terminalId);
    if (!operacao) return { status: 404, body: { message: "Nenhuma operação de caixa em andamento para o terminal" } };
    const movimentacao = {
      id: `${kind}-${operacao[kind].length + 1}-${operacao.id}`,
      valor,
      descricao,
      realizadoPorId,
      nomeResponsavel: nomeUsuario(realizadoPorId),
      dataCriacao: new Date().toISOString(),
    };
    operacao[kind].push(movimentacao);
    return { status: 201, body: movimentacao };
  };

  router.get(`${BASE}/current/:terminalId/sangrias`, listaDe("sangrias"));
  router.get(`${BASE}/current/:terminalId/suprimentos`, listaDe("suprimentos"));
  router.post(`${BASE}/current/:terminalId/sangrias`, registraEm("sangrias"));
  router.post(`${BASE}/current/:terminalId/suprimentos`, registraEm("suprimentos"));

  router.post(`${BASE}/current/:terminalId/fechamento`, (ctx) => {
    app.requireToken(ctx, "sessao");
    const recusa = objeto(ctx);
    if (recusa) return recusa;
    const { valorFornecido, fechadoPorId } = ctx.body;
    if (typeof valorFornecido !== "number" || typeof fechadoPorId !== "string") {
      return { status: 400, body: { message: "Informe valorFornecido (número) e fechadoPorId (texto)" } };
    }
    const operacao = aberta(ctx.params.terminalId);
    if (!operacao) return { status: 404, body: { message: "Nenhuma operação de caixa em andamento para o terminal" } };
    const agora = new Date();
    const caixa = detalhada(operacao).resumoCaixa;
    operacao.status = "fechado";
    operacao.fechamento = {
      valorFornecido,
      diferencaValorFornecidoEValorCaixa: cents(valorFornecido - caixa.valorLiquidoDinheiroCaixa),
      fechadoPorId,
      tempoOperacaoInSeconds: Math.max(0, Math.floor((agora - new Date(operacao.dataAbertura)) / 1000)),
      responsavelFechamento: nomeUsuario(fechadoPorId),
      dataFechamento: agora.toISOString(),
    };
    return { status: 201, body: { operacaoCaixaTerminalId: operacao.id } };
  });
}

module.exports = { register };
