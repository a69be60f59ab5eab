/*
 * Converts the status to its name and back. One switch produces the names, and the reverse lookup
 * walks a table of the values comparing those same names, so both directions share one spelling.
 */
#include "core/fiscal/enums/status_nota_fiscal.h"

#include <array>

namespace pdv {

namespace {

// Must list each enumerator: a value missing here would still have a name, but
// statusNotaFiscalFromName would not find it.
constexpr std::array kStatusNotaFiscal{StatusNotaFiscal::PENDENTE,    StatusNotaFiscal::EMITIDA,
                                       StatusNotaFiscal::CANCELADA,   StatusNotaFiscal::REJEITADA,
                                       StatusNotaFiscal::INUTILIZADA, StatusNotaFiscal::UNKOWN,
                                       StatusNotaFiscal::EM_FILA,     StatusNotaFiscal::ENVIADA_PARA_NFE,
                                       StatusNotaFiscal::FAILED};

} // namespace

QString enumName(StatusNotaFiscal status) {
    switch (status) {
    case StatusNotaFiscal::PENDENTE: return QStringLiteral("PENDENTE");
    case StatusNotaFiscal::EMITIDA: return QStringLiteral("EMITIDA");
    case StatusNotaFiscal::CANCELADA: return QStringLiteral("CANCELADA");
    case StatusNotaFiscal::REJEITADA: return QStringLiteral("REJEITADA");
    case StatusNotaFiscal::INUTILIZADA: return QStringLiteral("INUTILIZADA");
    case StatusNotaFiscal::UNKOWN: return QStringLiteral("UNKOWN");
    case StatusNotaFiscal::EM_FILA: return QStringLiteral("EM_FILA");
    case StatusNotaFiscal::ENVIADA_PARA_NFE: return QStringLiteral("ENVIADA_PARA_NFE");
    case StatusNotaFiscal::FAILED: return QStringLiteral("FAILED");
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return {};
}

std::optional<StatusNotaFiscal> statusNotaFiscalFromName(QStringView name) {
    for (const StatusNotaFiscal status : kStatusNotaFiscal) {
        // The comparison is exact and case-sensitive: "EM_FILA" matches, "em_fila" ends in
        // nullopt.
        if (enumName(status) == name) return status;
    }
    return std::nullopt;
}

} // namespace pdv
