/*
 * Builds in-memory sample records for the schema tests, from single payment methods and users up
 * to one table sale that nests them. The small builders feed the large one: the payment methods go
 * into each user's profile and into the payments, and the users go into the lines, payments and
 * sale. Every call builds new values from fixed literals, with no clock, random source or shared
 * state, so two calls describe the same sale and can be compared with each other or with a stored
 * text. The figures of the sale are tied together, so changing one amount usually means changing
 * several.
 */
#pragma once

// A full sale as the presenter writes it, and helpers that list the keys of the two map forms.

#include "backend/schema/structs/venda_structs.h"
#include "shared/helpers/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pdv::test {

// Literals are decoded as UTF-8, which accented names such as "Crédito" need to arrive as single
// letters. It is inline, like the other helpers here, because several test sources include this
// header and each would otherwise define the function again.
inline QString t(const char *text) {
    return QString::fromUtf8(text);
}

/// A fixed instant plus a few seconds, in local time, as the presenter writes dates.
inline QDateTime instante(int segundos) {
    // The base ends in 123 milliseconds, so a form that cut times to whole seconds would give back
    // a different value. The LL suffix makes the product 64-bit: 60 seconds adds 60000 and gives
    // 1765710060123.
    return QDateTime::fromMSecsSinceEpoch(1765710000123LL + segundos * 1000LL);
}

// Expects a JSON object, since only object iterators have a key. Keys come out in the map's own
// iteration order, which the tests compare with the field order, so sorting them here would hide a
// misplaced field.
inline QStringList keysOf(const Json &map) {
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it) keys.append(QString::fromStdString(it.key()));
    return keys;
}

// Same result for the in-memory form, where entries are a plain sequence. A key written twice
// would appear twice in the list and fail a comparison, because nothing is merged here.
inline QStringList keysOf(const PlainMap &map) {
    QStringList keys;
    for (const PlainEntry &entry : map) keys.append(entry.key);
    return keys;
}

// The card method, with terminal use and instalments switched on. It is the method of the sample
// payments that carry terminal data.
inline MeioPagamentoEntityStruct meioCredito() {
    return MeioPagamentoEntityStruct({.id = t("mp-credito"), .nome = t("Crédito"), .tefAtivo = true, .isParcelavel = true,
                                      .tipoParcelamento = t("jurosVendedor"),
                                      .formaPagamentoFiscal = FormaPagamentoFiscalStruct(
                                          {.nome = t("cartao_credito"), .nomeFormatado = t("Cartão de Crédito"),
                                           .codigoFiscal = t("03")})});
}

// The terminal and instalment flags are left unset rather than set to false, so the sample also
// holds a record with absent fields beside the filled-in card method.
inline MeioPagamentoEntityStruct meioDinheiro() {
    return MeioPagamentoEntityStruct({.id = t("mp-dinheiro"), .nome = t("Dinheiro"),
                                      .formaPagamentoFiscal = FormaPagamentoFiscalStruct(
                                          {.nome = t("dinheiro"), .nomeFormatado = t("Dinheiro"), .codigoFiscal = t("01")})});
}

// Only the id, name and password vary; the phone and the whole profile are the same for each user.
// The password is filled in on purpose: tests look for its text in the written forms, and that
// search would prove nothing if the field were empty.
inline UsuarioPdvEntityStruct usuario(const char *id, const char *nome, const char *senha) {
    return UsuarioPdvEntityStruct(
        {.id = t(id), .nome = t(nome), .telefone = t("11999990000"), .password = t(senha),
         .perfilPdv = PerfilPdvEntityStruct({.id = t("perfil-caixa"), .role = t("Caixa"),
                                             .acessoMeiosPagamento = std::vector{meioCredito(), meioDinheiro()},
                                             .cancelarVenda = true, .exigirMotivoCancelamento = false,
                                             .removerPagamento = true, .acessoMesa = true}),
         .ativo = true});
}

/// A table sale with a line holding a complement and a note, a removed line, a fee and a removed fee, a cash
/// payment, an unconfirmed and a cancelled card payment, a client, a fiscal summary and feedback.
inline VendaEntityStruct vendaCompleta() {
    // Two users with different passwords, so a search of the written sale can tell whose password
    // got through. Ana opens the sale and launches its lines, while Bruno removes and cancels.
    const UsuarioPdvEntityStruct ana = usuario("u-ana", "Ana", "s3nh@Ana");
    const UsuarioPdvEntityStruct bruno = usuario("u-bruno", "Bruno", "s3nh@Bruno");
    const ProdutoEntityStruct xBurger({.id = t("p-1"), .nome = t("X-Burger"), .codigoProduto = 12, .ativo = true, .valor = 25.9,
                                       .unidadeMedida = t("UN"), .incideTaxa = true, .grupoProdutoId = t("g-1")});
    // The amounts of this line follow from each other: 25.9 for the product plus 2 x 3.5 = 7.0 for
    // the complement makes 32.9, the 10% discount takes 3.29, and 29.61 is left. The discount
    // keeps both the displayed 10.0 and the factor 0.1.
    const ProdutoLancadoEntityStruct linha(
        {.id = t("pl-1"), .produto = xBurger, .lancadoPreviamente = true, .removido = false, .incidiuTaxa = true,
         .complementos = std::vector{ComplementoLancadoEntityStruct(
             {.id = t("cl-1"),
              .complemento = ComplementoEntityStruct({.id = t("c-1"), .nome = t("Bacon"), .valor = 3.5,
                                                      .tipoImpactoPreco = t("aumenta"), .ativo = true}),
              .quantidade = 2.0, .valorUnitario = 3.5, .valorTotal = 7.0, .grupoComplementoId = t("gc-1"),
              .dataLancamento = instante(60)})},
         .observacoes = std::vector{ObservacaoProdutoLancadaEntityStruct(
             {.id = t("ob-1"), .observacao = t("Sem cebola"), .dataLancamento = instante(61)})},
         .lancadoPor = ana, .quantidade = 1.0, .valorFinal = 29.61, .valorUnitario = 25.9, .valorUnitarioOriginal = 25.9,
         .desconto = DiscountStruct({.displayValue = 10.0, .value = 0.1, .tipoDesconto = t("porcentagem")}),
         .descontoAplicado = 3.29, .dataLancamento = instante(60)});
    // The removed line keeps its price, its author and its own launch time, and adds who removed
    // it, when and why. It has no complements or notes set, so the lists of one sale hold both
    // full and sparse lines.
    const ProdutoLancadoEntityStruct removida(
        {.id = t("pl-2"), .produto = xBurger, .lancadoPreviamente = true, .removido = true, .incidiuTaxa = true,
         .lancadoPor = ana, .removidoPor = bruno, .quantidade = 1.0, .valorFinal = 25.9, .valorUnitario = 25.9,
         .valorUnitarioOriginal = 25.9, .dataLancamento = instante(62), .dataRemocao = instante(90),
         .motivoRemocao = t("Cliente desistiu")});
    // The 10% fee is taken on the one line still standing: 29.61 x 0.10 = 2.961, stored as 2.96.
    const TaxaLancadaEntityStruct servico({.id = t("tl-1"), .vendaId = t("v-1"), .taxaId = t("tx-1"), .nome = t("Serviço"),
                                           .tipo = t("percentual"), .valor = 10.0, .quantidade = 1,
                                           .valorCalculado = 2.96, .lancadoAutomatico = true,
                                           .lancadoPorId = t("u-ana"), .dataLancamento = instante(60)});
    // Here the removal user and date are what mark the fee as removed, as the initializer sets no
    // separate flag. Its 2 x 5.0 = 10.0 stays on the record but is left out of the sale's fee
    // totals.
    const TaxaLancadaEntityStruct couvertRemovido({.id = t("tl-2"), .vendaId = t("v-1"), .taxaId = t("tx-2"),
                                                   .nome = t("Couvert"), .tipo = t("fixo"), .valor = 5.0,
                                                   .quantidade = 2, .valorCalculado = 10.0,
                                                   .lancadoPorId = t("u-ana"), .removidoPorId = t("u-bruno"),
                                                   .dataLancamento = instante(63), .dataRemocao = instante(91)});
    const PagamentoEntityStruct dinheiro({.id = t("pg-1"), .valor = 20.0, .realizadoPor = ana, .meioPagamento = meioDinheiro(),
                                          .cancelado = false, .dataCriacao = instante(120), .isTefUsed = false,
                                          .isTefConfirmed = false});
    // Both the cancelled and the confirmed flags are left unset, not false. The tests expect this
    // payment to be missing from the valid ones all the same, because a terminal payment counts
    // only once confirmed.
    const PagamentoEntityStruct cartaoPendente({.id = t("pg-2"), .valor = 12.57, .realizadoPor = ana,
                                                .meioPagamento = meioCredito(), .dataCriacao = instante(121),
                                                .isTefUsed = true, .tefIdentifier = t("tef-77"),
                                                .tefAdquirente = t("stone")});
    // Confirmed by the terminal and cancelled afterwards, so cancellation alone has to keep it out
    // of the valid payments. It also fills the authorisation and card fields that the pending
    // payment lacks.
    const PagamentoEntityStruct cancelado({.id = t("pg-3"), .valor = 5.0, .realizadoPor = ana, .meioPagamento = meioCredito(),
                                           .cancelado = true, .canceladoPor = bruno, .dataCriacao = instante(122),
                                           .dataCancelamento = instante(130), .isTefUsed = true, .isTefConfirmed = true,
                                           .tefIdentifier = t("tef-78"), .tefAdquirente = t("cielo"),
                                           .codigoAutorizacao = t("A1B2"), .cnpjAdquirente = t("01027058000191"),
                                           .tipoIntegracao = t("1"), .bandeiraCartao = t("visa")});
    const ClienteEntityStruct cliente({.id = t("cli-1"), .nome = t("Maria Souza"), .telefone = t("11988887777"),
                                       .email = t("maria@example.com"), .cpf = t("12345678909"),
                                       .endereco = EnderecoEntityStruct({.rua = t("Rua das Flores"), .numero = t("10"),
                                                                         .bairro = t("Centro"), .cidade = t("São Paulo"),
                                                                         .estado = t("SP"), .cep = t("01001000")})});
    const ResumoFiscalEntityStruct resumo({.id = t("rf-1"), .status = t("EMITIDA"), .numero = 321, .serie = t("1"),
                                           .dataEmissao = instante(200), .tipoDoc = t("NFCE"), .modelo = 65,
                                           .documentoFiscalId = t("df-1"), .chaveFiscal = t("3525120000000000000065"),
                                           .retornoSefaz = t("Autorizado o uso da NF-e"), .codigoRetorno = t("100"),
                                           .empresaId = t("emp-1"), .vendaId = t("v-1"), .dataCriacao = instante(199),
                                           .dataUltimaModificacao = instante(201), .terminalId = t("term-1")});
    // The metadata is free-form JSON held through a pointer to const, so no holder of that pointer
    // can alter it for another.
    const FeedbackEmissaoFiscalStruct feedback({.status = t("PENDING"), .reason = t("INQUEUE"),
                                                .message = t("Nota está na fila para ser processada"),
                                                .timestamp = instante(198),
                                                .metadata = std::make_shared<const Json>(Json{{"tentativa", 1}})});
    // The totals agree with the parts: 29.61 + 2.96 - 5.0 = 27.57, of which the 20.0 in cash
    // leaves 7.57 unpaid, and the discounts add up to 3.29 + 5.0 = 8.29. Cancellation,
    // finalisation, sync, senha and increase fields stay unset, so their keys are absent from the
    // maps. Designated initializers must follow the order in which the fields are declared.
    return VendaEntityStruct(
        {.id = t("v-1"), .tipoVenda = t("mesa"), .numeroVenda = 0, .produtosLancados = std::vector{linha, removida},
         .taxasLancadas = std::vector{servico, couvertRemovido}, .valorTotalString = t("27.57"), .ultimoResponsavel = bruno,
         .cliente = cliente, .documentoCpfCnpj = t("123.456.789-09"), .resumoFiscal = resumo,
         .feedbackEmissaoFiscal = feedback, .abertoPor = ana, .identificacao = t("Aniversário"), .valorFinal = 27.57,
         .totalNaoPago = 7.57, .totalDesconto = 8.29, .totalDescontoVenda = 5.0, .codigoVenda = t("AB12CD"),
         .totalAcrescimo = 0.0, .totalAcrescimoVenda = 0.0, .totalTaxas = 2.96, .totalTaxasPercentuais = 2.96,
         .totalTaxasFixas = 0.0, .totalPago = 20.0, .somaProdutosRemovidos = 29.61, .somaProdutosLancados = 29.61,
         .pagamentos = std::vector{dinheiro, cartaoPendente, cancelado}, .troco = 0.0, .dataCriacao = instante(0),
         .dataUltimaModificacao = instante(130), .dataUltimoProdutoLancado = instante(62),
         .mesaInfo = MesaInfoStruct({.numeroMesa = t("12"), .status = t("aberta")}), .vendaCompartilhada = true,
         .descontoVenda = DiscountStruct({.displayValue = 5.0, .value = 5.0, .tipoDesconto = t("fixo")})});
}

} // namespace pdv::test
