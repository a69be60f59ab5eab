#include "core/print/application/tickets/order_print_service.h"

#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/print/application/tickets/ticket_texts.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "shared/async/clock.h"
#include "shared/helpers/remove_diacritics.h"

namespace pdv {

namespace {

/// The sign of a complement by what it does to the price as charged; one without a price impact prints no
/// quantity.
QString complementoText(const ComplementoPrintingEntity &complemento) {
    const TipoImpactoPrecoDomain impacto = impactoCobrado(complemento.tipoImpactoPreco);
    QChar sinal = QLatin1Char('*');
    if (impacto == TipoImpactoPrecoDomain::aumenta) sinal = QLatin1Char('+');
    if (impacto == TipoImpactoPrecoDomain::diminui) sinal = QLatin1Char('-');
    const QString quantidade =
        impacto == TipoImpactoPrecoDomain::nenhum ? QString() : ticket::quantityText(complemento.quantidade);
    const QString nome = removeDiacritics(complemento.nome);
    QString out;
    out.reserve(3 + quantidade.size() + nome.size());
    out.append(sinal).append(QLatin1Char(' ')).append(quantidade).append(QLatin1Char(' ')).append(nome);
    return out;
}

void appendLineBlock(QByteArray &out, ThermalPrinter &driver, const ProdutoPrintingEntity &linha) {
    // A quantity of 0 means only new complements of a line the kitchen already has.
    QString nome = ticket::upperText(linha.nome);
    if (linha.quantidade == 0.0) nome += QStringLiteral(" (item já lançado)");
    driver.appendRow(out, {{removeDiacritics(nome), 10, ticket::kBoldLeft, 3},
                           {ticket::quantityText(linha.quantidade), 2, ticket::kBoldCentre, 2}});
    for (const ObservacaoProdutoPrintingEntity &observacao : linha.observacoesProdutoPrinting) {
        driver.appendRow(out, {{QStringLiteral("*   ") + removeDiacritics(observacao.observacao), 10, ticket::kBoldLeft, 2},
                               {QString(), 2, PrintStyle{}, 1}});
    }
    for (const ComplementoPrintingEntity &complemento : linha.complementosPrinting)
        driver.appendRow(out, {{complementoText(complemento), 10, ticket::kBoldLeft, 2}, {QString(), 2, PrintStyle{}, 1}});
}

} // namespace

OrderPrintService::OrderPrintService(TipoVenda tipoVenda, std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                                     const Clock &clock)
    : m_tipoVenda(tipoVenda), m_configuracoes(std::move(configuracoes)), m_clock(clock) {}

QByteArray OrderPrintService::build(ThermalPrinter &driver, const OrderPrintingJobEntity &event, TipoVenda tipoVenda,
                                    const QString &codigoTerminal, const QDateTime &now, bool isReprint) {
    QByteArray out = driver.createNewPrinting();
    out += ticket::senhaBlock(driver, event.senha);
    if (isReprint) out += ticket::reprintBlock(driver);

    QString titulo = tipoVenda == TipoVenda::mesa ? QStringLiteral("MESA: ") + event.numeroMesa.value_or(QString())
                                                  : QStringLiteral("BALCAO");
    titulo += QStringLiteral(" #") + event.codigoVenda;
    // Each block in the ticket's one buffer, in order: the driver's builder carries the style from one
    // block to the next.
    driver.appendText(out, {.bold = true, .reverse = true, .align = PrintAlign::center, .height = 2, .width = 2}, titulo);
    if (event.identificacao && !event.identificacao->isEmpty()) {
        driver.appendText(out, {.bold = true, .reverse = true, .align = PrintAlign::center, .height = 2, .width = 1},
                          QStringLiteral("IDENT.: ") + removeDiacritics(*event.identificacao));
    }
    out += driver.addSkipLines(1);
    driver.appendText(out, ticket::kBoldLeft, QStringLiteral("CODIGO TER.: #") + codigoTerminal);
    driver.appendText(out, ticket::kBoldLeft, QStringLiteral("H. PED: ") + ticket::ticketTime(now));
    driver.appendText(out, ticket::kBoldLeft, QStringLiteral("ATEND.: ") + removeDiacritics(event.nomeUsuarioPdvResponsavel));
    driver.appendDivider(out);
    driver.appendRow(out, {{QStringLiteral("PRODUTO"), 9, ticket::kBoldLeft, 1},
                           {QString(), 1, ticket::kBoldLeft, 1},
                           {QStringLiteral("QTD"), 2, ticket::kBoldCentre, 1}});
    driver.appendDivider(out);
    out += driver.addSkipLines(1);
    const auto &linhas = event.produtosPrinting;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        appendLineBlock(out, driver, linhas[i]);
        if (i + 1 < linhas.size()) driver.appendDivider(out);
    }
    out += driver.addCutPaper();
    return out;
}

QCoro::Task<> OrderPrintService::send(OrderPrintingJobEntity event, std::shared_ptr<ThermalPrinter> driver,
                                      bool isReprint) {
    std::exception_ptr failure;
    try {
        const TerminalEntity terminal = co_await m_configuracoes->getTerminal();
        // The order's hour is the one its event was stored with at the save, so the ticket printed again
        // after a stop shows the same "H. PED" as the first: the kitchen takes it for the same order.
        const QDateTime hora = event.dataImpressao.value_or(m_clock.now());
        QByteArray bytes = build(*driver, event, m_tipoVenda, terminal.codigoInterno, hora, isReprint);
        co_await driver->sendPrint(std::move(bytes));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) ticket::throwTicketFailure(failure);
}

} // namespace pdv
