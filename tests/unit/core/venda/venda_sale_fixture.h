/*
 * Builds test data for sales in two forms: domain entities, up to a full table sale, and the
 * database rows a sale is stored as. Small helpers make the parts with fixed ids and UTC times,
 * and mesaCompleta and vendaRow put them together. Both use the sale id "venda-1", which the
 * fiscal summary and the child rows point to. The two sales are not copies of one another: they
 * differ in lines, status and amounts, so one cannot serve as the expected value of the other. A
 * separate helper turns a thrown error into text, so that a test checks its kind and message in
 * one comparison.
 */
#pragma once

// A table sale with something of everything (complements, notes, a removed line, a percentual and a removed
// fixed fee, a valid and a cancelled payment, client, document, fiscal records), as the domain holds it and
// as storage hands it back in rows.

#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/fiscal/domain/entities/resumo_fiscal_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "unit/core/venda/venda_builders.h"

#include <QString>

#include <functional>
#include <string>

namespace pdv::test {

/// "<type>: <message>" of what `work` throws, or "<nothing thrown>".
inline std::string falhaDe(const std::function<void()> &work) {
    // Handlers are tried in order, so the general PdvError stays last; placed first, it would take
    // the errors of classes derived from it and their own names would be lost. An exception that
    // matches none of the four leaves this function and fails the calling test.
    try {
        work();
    } catch (const MissingFieldError &e) {
        return "MissingFieldError: " + e.message().toStdString();
    } catch (const ValueNotSupported &e) {
        return "ValueNotSupported: " + e.message().toStdString();
    } catch (const ValidationDomainError &e) {
        return "ValidationDomainError: " + e.message().toStdString();
    } catch (const PdvError &e) {
        return "PdvError: " + e.message().toStdString();
    }
    return "<nothing thrown>";
}

// The launched complement gets its own id, made from the complement's id plus "-l": "bacon" is
// launched as "bacon-l". The two ids differ, so a test can tell which of them a mapper used.
inline ComplementoLancadoEntity complementoLancado(const char *id, double valor, double quantidade = 1) {
    return ComplementoLancadoEntity::load(complemento(id, valor), utc("2026-01-01T10:00:01.000Z"),
                                          QStringLiteral("grupo-c"), QString::fromLatin1(id) + QStringLiteral("-l"),
                                          quantidade);
}

/// Line `id` with `complementos` complements and one note; removed when asked.
inline ProdutoLancadoEntity linhaCompleta(const char *id, double valor, int complementos, bool removida = false) {
    // Two units are launched, while each complement below has quantity 1. With valor 10 and one
    // complement the line comes to 2 × 10 + 1.50 = 21.50.
    ProdutoLancadoEntity base = linha({.id = id, .valor = valor, .lancadoPreviamente = true, .quantidade = 2});
    std::vector<ComplementoLancadoEntity> cs;
    for (int i = 0; i < complementos; ++i) {
        // Ids carry the line's id and the index, so complements of different lines don't collide:
        // line "l0" gets "cl0-0", then "cl0-1". Prices rise by 1.00 from 1.50, which makes a
        // swapped order visible. The pointer from constData() belongs to a temporary that lives
        // until the end of this statement, so it must not be kept in a variable for later use.
        cs.push_back(complementoLancado(QStringLiteral("c%1-%2").arg(QLatin1String(id)).arg(i).toLatin1().constData(),
                                        1.5 + i));
    }
    ProdutoLancadoEntity::Changes changes;
    changes.complementos = std::move(cs);
    changes.observacoes = std::vector{ObservacaoProdutoLancadaEntity::load(
        QString::fromLatin1(id) + QStringLiteral("-obs"), QStringLiteral("sem cebola"), utc("2026-01-01T10:00:02.000Z"))};
    if (removida) {
        // The mark, the user, the time and the reason are set together, so a removed line has all
        // four to compare after a mapping. The price, quantity and note stay as they were.
        changes.removido = true;
        changes.removidoPor = usuario("gerente");
        changes.dataRemocao = utc("2026-01-01T11:00:00.000Z");
        changes.motivoRemocao = Optional<QString>::present(QStringLiteral("engano"));
    }
    return base.copyWith(std::move(changes));
}

// Makes a cash payment with no TEF use. A cancelled one keeps its valor and gains the mark, the
// user and a time five minutes after its creation, so sums have to leave it out by the mark and
// not by a zero amount.
inline PagamentoEntity pagamentoTeste(const char *id, double valor, bool cancelado) {
    PagamentoEntity::Data d;
    d.id = QString::fromLatin1(id);
    d.valor = SaleValue::fromDouble(valor);
    d.realizadoPor = usuario("caixa");
    d.meioPagamento = meio(pagamento::FormasPagamentoAceitas::MONEY);
    d.isTefUsed = false;
    d.isTefConfirmed = false;
    d.dataCriacao = utc("2026-01-01T12:00:00.000Z");
    if (cancelado) {
        d.cancelado = true;
        d.canceladoPor = usuario("gerente");
        d.dataCancelamento = utc("2026-01-01T12:05:00.000Z");
    }
    return PagamentoEntity(std::move(d));
}

inline FeedbackEmissaoFiscal feedbackNaFila() {
    FeedbackEmissaoFiscal f;
    f.status = ExecutionStatus::pending;
    f.reason = ExecutionReason::inQueue;
    // The message is derived from the same reason as the line above. Reading a feedback back from
    // a struct rebuilds the message from the reason, so any other text here would not survive the
    // round trip that the mapping test compares.
    f.message = mensagemPadrao(ExecutionReason::inQueue);
    f.timestamp = utc("2026-01-01T12:10:00.000Z");
    f.metadata = std::make_shared<const Json>(Json{{"tentativa", 1}});
    return f;
}

inline ResumoFiscalEntity resumoFiscal() {
    ResumoFiscalEntity r;
    r.id = QStringLiteral("rf-1");
    r.status = QStringLiteral("EMITIDA");
    r.numero = 42;
    r.serie = QStringLiteral("1");
    r.tipoDoc = QStringLiteral("NFCE");
    r.modelo = 65;
    r.empresaId = QStringLiteral("e1");
    // Must equal the id that mesaCompleta gives its sale; change both together.
    r.vendaId = QStringLiteral("venda-1");
    r.dataCriacao = utc("2026-01-01T12:11:00.000Z");
    r.dataUltimaModificacao = utc("2026-01-01T12:12:00.000Z");
    return r;
}

inline ClienteEntity cliente() {
    ClienteEntity c;
    c.id = QStringLiteral("cli-1");
    c.nome = QStringLiteral("Maria");
    // The same digits as the sale's own document in mesaCompleta, but held as a plain string here
    // and as a DocumentoCpfCnpj there.
    c.cpf = QStringLiteral("52998224725");
    return c;
}

/// `linhas` valid lines of 2 units with `complementos` complements each, then one removed line; the
/// fees and payments described above.
inline VendaMesaEntity mesaCompleta(int linhas = 2, int complementos = 1) {
    std::vector<ProdutoLancadoEntity> produtos;
    for (int i = 0; i < linhas; ++i) {
        // Line i costs 10 + i per unit, so each line has a total of its own. With the defaults,
        // "l0" makes 2 × 10 + 1.50 = 21.50 and "l1" makes 2 × 11 + 1.50 = 23.50, together 45.00.
        produtos.push_back(linhaCompleta(QStringLiteral("l%1").arg(i).toLatin1().constData(), 10 + i, complementos));
    }
    // The removed line goes in last, at index `linhas`. Tests that use the defaults read it at
    // index 2, so its place matters.
    produtos.push_back(linhaCompleta("removida", 7, 0, true));
    // A percentual fee holds a fraction: 0.1 means 10 %, or 4.50 on 45.00. The fixed fee below
    // holds an amount in money instead.
    TaxaLancadaEntity servico = taxaLancada({.taxaId = "servico", .valor = 0.1, .lancadaPreviamente = true});
    TaxaLancadaEntity couvert = taxaLancada({.taxaId = "couvert", .tipo = TipoTaxa::fixo, .valor = 5});
    // Removal of a fee is shown by quantity 0 together with who removed it and when. The valor of
    // 5 stays on it, yet it adds nothing to the totals.
    couvert = couvert.copyWith({.quantidade = 0,
                                .removidoPorId = QStringLiteral("gerente"),
                                .dataRemocao = utc("2026-01-01T11:30:00.000Z")});

    VendaComportamento::Fields c;
    c.produtosLancados = std::move(produtos);
    c.taxasLancadas = {servico, couvert};
    c.cliente = cliente();
    c.documentoCpfCnpj = DocumentoCpfCnpj::fromDatabase(QStringLiteral("52998224725"));
    c.resumoFiscal = resumoFiscal();
    c.feedbackEmissaoFiscal = feedbackNaFila();
    // Only "pg-1" counts as paid, so 5.00 of the sale is settled. The cancelled payment stays in
    // the list at index 1, where tests look for its marks.
    c.registroPagamentos = RegistroPagamentosEntity::create({pagamentoTeste("pg-1", 5, false), pagamentoTeste("pg-2", 3, true)});
    c.dataUltimoProdutoLancado = utc("2026-01-01T10:30:00.000Z");
    c.descontoVenda = std::make_shared<const FixedDiscount>(1.0);

    VendaMesaEntity::Fields f;
    f.id = QStringLiteral("venda-1");
    f.numeroMesa = QStringLiteral("12");
    f.codigoVenda = QStringLiteral("ABCDEFGH");
    f.numeroVenda = 0;
    f.vendaCompartilhada = true;
    f.status = StatusMesa::em_uso;
    f.comportamento = VendaComportamento(std::move(c));
    f.ultimoResponsavel = usuario("garcom");
    f.abertoPor = usuario("abriu");
    f.identificacao = QStringLiteral("Janela");
    f.dataCriacao = utc("2026-01-01T09:00:00.000Z");
    f.dataUltimaModificacao = utc("2026-01-01T12:30:00.000Z");
    return VendaMesaEntity::load(std::move(f));
}

// Rows as the local database stores them.

inline UsuarioPdvRow usuarioRow(const char *id) {
    UsuarioPdvRow u;
    u.usuarioPdv.id = QString::fromLatin1(id);
    u.usuarioPdv.nome = QStringLiteral("Operador ") + u.usuarioPdv.id;
    u.usuarioPdv.ativo = true;
    u.usuarioPdv.password = QStringLiteral("1234");
    // This key and the id of the nested profile below have to match, as they would after a join.
    u.usuarioPdv.perfilPdvId = QStringLiteral("perfil-1");
    u.perfilPdv.perfilPdv.id = QStringLiteral("perfil-1");
    u.perfilPdv.perfilPdv.role = QStringLiteral("admin");
    return u;
}

// Takes the id as Latin-1 but the name as UTF-8, so names may have accents and ids should keep to
// ASCII. Dates are ISO strings here, not QDateTime, because rows hold them as text.
inline ProdutoData produtoRow(const char *id, const char *nome, double valor) {
    ProdutoData p;
    p.id = QString::fromLatin1(id);
    p.nome = QString::fromUtf8(nome);
    p.ativo = true;
    p.valor = valor;
    p.incideTaxa = true;
    p.permiteDesconto = true;
    p.permiteAcrescimo = true;
    p.grupoProdutosId = QStringLiteral("grupo-1");
    p.dataCriacao = QStringLiteral("2025-06-01T12:00:00.000Z");
    p.dataAtualizacao = QStringLiteral("2025-06-02T12:00:00.000Z");
    return p;
}

inline ComplementoProdutoData complementoRow(const char *id, const char *nome, double valor,
                                             const char *impacto = "aumenta") {
    ComplementoProdutoData c;
    c.id = QString::fromLatin1(id);
    c.nome = QString::fromUtf8(nome);
    c.valor = valor;
    c.tipoImpactoPreco = QString::fromLatin1(impacto);
    c.ativo = true;
    c.dataCriacao = QStringLiteral("2025-06-01T12:00:00.000Z");
    c.dataAtualizacao = QStringLiteral("2025-06-01T12:00:00.000Z");
    return c;
}

/// A stored line of 2 × 10.00 of product "prod-1", sold as "X-Burguer", with one complement sold as
/// "Bacon" at 2.50 and one note.
inline ProdutoLancadoRow produtoLancadoRow(const char *id = "linha-1") {
    ProdutoLancadoRow r;
    // A reference into r, so what is written through d ends up in the returned row.
    ProdutoLancadoData &d = r.produtoLancado;
    d.id = QString::fromLatin1(id);
    d.quantidade = 2;
    d.valorUnitario = 10;
    d.valorUnitarioOriginal = 10;
    // 2 × 10.00 + 2.50: the complement is counted once for the line, not once per unit. Keep this
    // in step when a price or quantity here changes.
    d.valorFinal = 22.5;
    d.empresaId = QStringLiteral("e1");
    d.terminalId = QStringLiteral("t1");
    d.incidiuTaxa = true;
    d.dataLancamento = QStringLiteral("2026-01-01T10:00:00.000Z");
    d.produtoId = QStringLiteral("prod-1");
    d.nomeProduto = QStringLiteral("X-Burguer");
    d.vendaId = QStringLiteral("venda-1");
    d.lancadoPorId = QStringLiteral("garcom");
    r.produto = produtoRow("prod-1", "X-Burguer", 10);
    // The group is given a value first, because the two lines below write through it with ->.
    r.grupoProduto = GrupoProduto{};
    r.grupoProduto->id = QStringLiteral("grupo-1");
    r.grupoProduto->nome = QStringLiteral("Lanches");
    r.lancadoPor = usuarioRow("garcom");

    ComplementoLancadoRow c;
    // These values are matched to fields by position, and many are strings, so two swapped ones
    // would still compile. The last one, d.id, ties the complement to its line; the note below
    // ends with the same link.
    c.complementoLancado = ComplementoLancadoData{
        QString::fromLatin1(id) + QStringLiteral("-c"), QStringLiteral("grupo-c"), 1, QStringLiteral("e1"),
        QStringLiteral("t1"), 2.5, QStringLiteral("2026-01-01T10:00:01.000Z"), QStringLiteral("bacon"),
        QStringLiteral("Bacon"), d.id};
    c.complemento = complementoRow("bacon", "Bacon", 2.5);
    r.complementos.push_back(c);
    r.observacoes.push_back({ObservacaoLancadaData{QString::fromLatin1(id) + QStringLiteral("-o"),
                                                   QStringLiteral("sem cebola"), QStringLiteral("e1"),
                                                   QStringLiteral("t1"), QStringLiteral("2026-01-01T10:00:02.000Z"),
                                                   d.id}});
    return r;
}

inline TaxaLancadaData taxaRow(const char *id, const char *tipo, double valor) {
    TaxaLancadaData t;
    t.id = QString::fromLatin1(id);
    t.vendaId = QStringLiteral("venda-1");
    // The fee row and the fee it refers to get different ids, such as "servico" and "servico-cat",
    // so a mapper that mixes them up is caught.
    t.taxaId = QString::fromLatin1(id) + QStringLiteral("-cat");
    t.empresaId = QStringLiteral("e1");
    t.terminalId = QStringLiteral("t1");
    t.nome = QStringLiteral("Taxa ") + t.id;
    t.tipo = QString::fromLatin1(tipo);
    t.valor = valor;
    t.quantidade = 1;
    t.lancadoPorId = QStringLiteral("garcom");
    t.dataLancamento = QStringLiteral("2026-01-01T10:05:00.000Z");
    return t;
}

inline PagamentoRow pagamentoRow(const char *id, double valor) {
    PagamentoRow p;
    p.pagamento.id = QString::fromLatin1(id);
    p.pagamento.valor = valor;
    p.pagamento.empresaId = QStringLiteral("e1");
    p.pagamento.terminalId = QStringLiteral("t1");
    p.pagamento.dataCriacao = QStringLiteral("2026-01-01T12:00:00.000Z");
    p.pagamento.vendaId = QStringLiteral("venda-1");
    p.pagamento.realizadoPorId = QStringLiteral("caixa");
    // Both this id and realizadoPorId repeat the ids of the nested records filled in below.
    p.pagamento.meioPagamentoId = QStringLiteral("meio-1");
    p.meioPagamento.meioPagamento.id = QStringLiteral("meio-1");
    p.meioPagamento.meioPagamento.nome = QStringLiteral("Dinheiro");
    p.meioPagamento.meioPagamento.tipoParcelamento = QStringLiteral("jurosCliente");
    p.meioPagamento.formaPagamentoFiscal.nome = QStringLiteral("dinheiro");
    p.realizadoPor = usuarioRow("caixa");
    return p;
}

/// A stored open table sale "12" with one line, a service fee and a payment.
inline VendaRow vendaRow(const char *tipoVenda = "mesa") {
    // Only tipoVenda follows the argument. The table number and status are filled in whatever the
    // type, so a row made for another kind of sale still carries them.
    VendaRow r;
    VendaData &v = r.venda;
    v.id = QStringLiteral("venda-1");
    v.codigoVenda = QStringLiteral("ABCDEFGH");
    v.tipoVenda = QString::fromLatin1(tipoVenda);
    v.numeroMesa = QStringLiteral("12");
    v.statusMesa = QStringLiteral("aberta");
    v.empresaId = QStringLiteral("e1");
    v.terminalId = QStringLiteral("t1");
    v.dataCriacao = QStringLiteral("2026-01-01T09:00:00.000Z");
    v.dataUltimaModificacao = QStringLiteral("2026-01-01T12:30:00.000Z");
    v.dataUltimoProdutoLancado = QStringLiteral("2026-01-01T10:00:00.000Z");
    v.ultimoResponsavelId = QStringLiteral("garcom");
    v.abertoPorId = QStringLiteral("abriu");
    r.produtosLancados.push_back(produtoLancadoRow());
    r.ultimoResponsavel = usuarioRow("garcom");
    r.abertoPor = usuarioRow("abriu");
    r.pagamentos.push_back(pagamentoRow("pg-1", 5));
    r.taxasLancadas.push_back(taxaRow("servico", "percentual", 0.1));
    return r;
}

} // namespace pdv::test
