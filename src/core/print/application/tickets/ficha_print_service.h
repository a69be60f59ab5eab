#pragma once

#include "core/print/domain/ports/i_order_print_service.h"
#include "core/venda/enums/tipo_venda.h"

#include <QByteArray>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class Clock;
class EmpresaRepository;

/// Token tickets: at a counter, one ticket per whole unit sold, with the company logo, the product and its
/// price, a QR code naming that very unit and its number in the series. Each token is its own print job.
class FichaPrintService final : public IOrderPrintService {
public:
    /// The terminal's code printed on every token (the session's, by default).
    using TerminalCodeSource = std::function<QString()>;

    static constexpr std::chrono::milliseconds kLogoValidity{10'000};

    /// The clock times the logo cache and the tokens; it must outlive the service.
    FichaPrintService(TipoVenda tipoVenda, std::shared_ptr<EmpresaRepository> empresas, const Clock &clock,
                      TerminalCodeSource codigoTerminal = {});

    /// Sends every token of the event, building each after the previous one was sent. A failure stops the
    /// series; tokens sent before it stay printed.
    [[nodiscard]] QCoro::Task<> send(OrderPrintingJobEntity event, std::shared_ptr<ThermalPrinter> driver,
                                     bool isReprint = false) override;

    /// What one token shows besides its product line.
    struct Token {
        QString identificador;   // the QR content
        int numero = 1;
        int total = 1;
        std::optional<QByteArray> logo;
        QString codigoTerminal;
        QDateTime now;
    };
    /// The bytes of one token. A line without unit price: InternalError.
    [[nodiscard]] static QByteArray build(ThermalPrinter &driver, const OrderPrintingJobEntity &event,
                                          const ProdutoPrintingEntity &linha, TipoVenda tipoVenda, const Token &token,
                                          bool isReprint);

    /// The logo is cached for the whole process; a change of company starts again from the database.
    static void forgetLogo();

private:
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> logo();

    TipoVenda m_tipoVenda;
    std::shared_ptr<EmpresaRepository> m_empresas;
    const Clock &m_clock;
    TerminalCodeSource m_codigoTerminal;
};

} // namespace pdv
