/*
 * Prints one token for each whole unit in an event and waits for each to be sent before building
 * the next. The send method counts the units first, because every token shows the series total,
 * then collects the identifier, logo, terminal code and time into a Token that build turns into
 * bytes. The logo comes from a cache shared by all instances and refilled through loadLogo once it
 * expires. A failure anywhere in the series leaves send as a single wrapped ticket error.
 */
#include "core/print/application/tickets/ficha_print_service.h"

#include "core/empresa/ports/empresa_repository.h"
#include "core/print/application/tickets/ticket_texts.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/domain/services/produto_lancado_identifier_generator.h"
#include "shared/async/clock.h"
#include "shared/async/shared_result.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/helpers/remove_diacritics.h"

#include <cmath>
#include <limits>

namespace pdv {

namespace {

using Logo = std::optional<QByteArray>;

/// One for the process: every token printer of every sale reads the logo through it.
struct LogoCache {
    Logo logo;
    // Tells "read, and the company has no logo" from "not read yet"; an empty logo alone can't,
    // and would cause a read for every token.
    bool loaded = false;
    qint64 validUntilMs = 0;
    SharedResult<Logo> loading;
};

LogoCache &logoCache() {
    static LogoCache cache;
    return cache;
}

QCoro::Task<Logo> loadLogo(std::shared_ptr<EmpresaRepository> empresas) {
    // A missing parameter row, a missing logo and an empty one all give an empty result, which is
    // cached like a real logo.
    const std::optional<ParametroEmpresaEntity> parametro = co_await empresas->getParametroEmpresa();
    Logo logo;
    if (parametro && parametro->logoBase64 && !parametro->logoBase64->isEmpty()) {
        // Text that isn't Base64 is a company without a logo, not a ticket that can't print.
        const auto decoded = QByteArray::fromBase64Encoding(parametro->logoBase64->toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) logo = *decoded;
    }
    co_return logo;
}

/// The whole units of a line; a negative, fractional or absurd quantity never overflows the count.
int wholeUnits(double quantidade) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0, as
    // do 0.5 and -2.
    if (!(quantidade >= 1.0)) return 0;
    const double limit = double(std::numeric_limits<int>::max() / 2);
    // The cap comes before the cast because converting a double beyond the range of int is
    // undefined. A quantity of 2.7 gives 2 tokens.
    return int(std::floor(std::min(quantidade, limit)));
}

} // namespace

// An empty source falls back to the session's code here, so the dispatcher can pass on its own
// optional source unchecked.
FichaPrintService::FichaPrintService(TipoVenda tipoVenda, std::shared_ptr<EmpresaRepository> empresas, const Clock &clock,
                                     TerminalCodeSource codigoTerminal)
    : m_tipoVenda(tipoVenda), m_empresas(std::move(empresas)), m_clock(clock),
      m_codigoTerminal(codigoTerminal ? std::move(codigoTerminal) : TerminalCodeSource(&TovraAppState::codigoTerminal)) {}

void FichaPrintService::forgetLogo() {
    LogoCache &cache = logoCache();
    cache.logo.reset();
    cache.loaded = false;
    cache.validUntilMs = 0;
}

QCoro::Task<Logo> FichaPrintService::logo() {
    LogoCache &cache = logoCache();
    // With a validity of 10,000 ms, a logo stored at 50,000 is served up to 59,999 and read again
    // from 60,000.
    if (cache.loaded && m_clock.nowMs() < cache.validUntilMs) {
        const Logo cached = cache.logo;
        co_return cached;
    }
    // Tokens printing at once on several printers wait for one read instead of starting their own.
    const std::shared_ptr<EmpresaRepository> empresas = m_empresas;
    // The repository is captured by value and loadLogo takes it by value, so the shared read keeps
    // it alive even if the service that began it is gone.
    const auto start = [empresas] { return loadLogo(empresas); };
    const QFuture<Logo> loading = cache.loading.run(start);
    const Logo loaded = co_await loading;
    // Reached only when the read succeeded: an exception leaves the cache as it was. The validity
    // counts from the end of the read, not from its start.
    cache.logo = loaded;
    cache.loaded = true;
    cache.validUntilMs = m_clock.nowMs() + kLogoValidity.count();
    co_return loaded;
}

QByteArray FichaPrintService::build(ThermalPrinter &driver, const OrderPrintingJobEntity &event,
                                    const ProdutoPrintingEntity &linha, TipoVenda tipoVenda, const Token &token,
                                    bool isReprint) {
    QByteArray out = driver.createNewPrinting();
    // Adds nothing when the senha is absent or blank, which is how a printer set not to print it
    // gets a token without one.
    out += ticket::senhaBlock(driver, event.senha);
    if (token.logo) {
        out += driver.addImage(*token.logo);
        out += driver.addSkipLines(1);
    }
    if (isReprint) out += ticket::reprintBlock(driver);
    out += driver.addText({.bold = true, .align = PrintAlign::center, .height = 4, .width = 4},
                          removeDiacritics(linha.nome).toUpper());
    // Thrown while the bytes are still being gathered, so nothing of this token is sent; send then
    // ends the series.
    if (!linha.valorUnitario)
        throw InternalError(QStringLiteral("Impossível imprimir ficha, valor unitário não encontrado"));
    out += driver.addText({.bold = true, .align = PrintAlign::center, .height = 3, .width = 3},
                          formatMoney(*linha.valorUnitario, true));
    out += driver.addQrCode(token.identificador);
    out += driver.addText(ticket::kBoldCentre, token.identificador);
    out += driver.addText(ticket::kBoldCentre, QStringLiteral("Ficha %1 de %2").arg(token.numero).arg(token.total));
    const QString tipo = tipoVenda == TipoVenda::mesa ? QStringLiteral("MESA") : QStringLiteral("BALCAO");
    out += driver.addText(ticket::kBoldCentre, tipo + QStringLiteral(" | ") + ticket::ticketTime(token.now));
    out += driver.addText(ticket::kBoldCentre, QStringLiteral("ATEND.: ") + event.nomeUsuarioPdvResponsavel);
    out += driver.addText(ticket::kBoldCentre, QStringLiteral("TERM.: ") + token.codigoTerminal);
    out += driver.addCutPaper();
    return out;
}

QCoro::Task<> FichaPrintService::send(OrderPrintingJobEntity event, std::shared_ptr<ThermalPrinter> driver,
                                      bool isReprint) {
    std::exception_ptr failure;
    try {
        int total = 0;
        // Must count with the same wholeUnits as the printing loop, or the last token would not
        // read "n de n". Quantities 2, 0.5 and 3 give a total of 5.
        for (const ProdutoPrintingEntity &linha : event.produtosPrinting)
            total += wholeUnits(linha.quantidade);
        int numero = 0;
        for (const ProdutoPrintingEntity &linha : event.produtosPrinting) {
            const int unidades = wholeUnits(linha.quantidade);
            // The unit restarts at 1 on each line while numero runs on through the event. With
            // quantities 2 and 3, the second line's first token is unit 1 but "Ficha 3 de 5". The
            // identifier takes the unit, so it doesn't depend on which other lines share the
            // event.
            for (int unidade = 1; unidade <= unidades; ++unidade) {
                Token token;
                token.identificador =
                    ProdutoLancadoIdentifierGenerator::fichaIdentifier(linha.produtoLancadoId, event.codigoVenda, unidade);
                token.numero = ++numero;
                token.total = total;
                // Asked again for each token; a series longer than the logo's validity reads it
                // anew midway.
                token.logo = co_await logo();
                token.codigoTerminal = m_codigoTerminal();
                token.now = m_clock.now();
                QByteArray bytes = build(*driver, event, linha, m_tipoVenda, token, isReprint);
                co_await driver->sendPrint(std::move(bytes));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) ticket::throwTicketFailure(failure);
}

} // namespace pdv
