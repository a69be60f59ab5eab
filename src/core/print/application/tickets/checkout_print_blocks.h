#pragma once

#include "core/print/domain/entities/checkout_printing_entity.h"

#include <QByteArray>
#include <QString>

namespace pdv {

class Clock;
class ThermalPrinter;

/// The products of a receipt with the sale's adjustments and their total: one row per launch in the
/// detailed form, the equal lines folded in the summary form.
class ProdutosPrintService {
public:
    /// The clock stands in for the launch time of a folded group; it must outlive the service.
    explicit ProdutosPrintService(const Clock &clock) : m_clock(clock) {}
    [[nodiscard]] QByteArray generate(const CheckoutPrintingEntity &data, ThermalPrinter &driver) const;

private:
    const Clock &m_clock;
};

/// The fees of a receipt, each with its rate and what it charged.
class TaxasPrintService {
public:
    [[nodiscard]] QByteArray generate(const CheckoutPrintingEntity &data, ThermalPrinter &driver) const;
};

/// What the customer pays, the payments, the change and what is left.
class PagamentosPrintService {
public:
    [[nodiscard]] QByteArray generate(const CheckoutPrintingEntity &data, ThermalPrinter &driver) const;
};

/// Where a fiscal note issued in contingency can be checked: a QR code of the manager site's page of
/// the sale.
class ContingenciaFiscalPrintService {
public:
    /// Reads GESTOR_BASE_URL from the loaded configuration: StateError before loading or without it.
    ContingenciaFiscalPrintService();
    explicit ContingenciaFiscalPrintService(QString gestorBaseUrl) : m_gestorBaseUrl(std::move(gestorBaseUrl)) {}

    [[nodiscard]] QByteArray generate(const QString &vendaId, ThermalPrinter &driver) const;

private:
    QString m_gestorBaseUrl;
};

namespace receipt {

/// A fee's rate: "10%", "12.50%" for a percentual one, "R$ 5,00" for a fixed amount.
[[nodiscard]] QString taxaRate(const TaxaCheckoutEntity &taxa);
/// "02:05" for 2 h 5 min, "100:05" for 100 h 5 min; never negative.
[[nodiscard]] QString tempoPermanencia(const QDateTime &inicio, const QDateTime &fim);
/// The document the customer asked for on the note, else the client record's CNPJ when it has one (even
/// blank), else its CPF; empty when the chosen one is.
[[nodiscard]] QString documentoConsumidor(const CheckoutPrintingEntity &data);

} // namespace receipt

} // namespace pdv
