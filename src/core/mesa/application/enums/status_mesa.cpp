/*
 * Converts table statuses to text and back; enumName is the one source of the names, so the parser
 * accepts exactly what the writer produces.
 */
#include "core/mesa/application/enums/status_mesa.h"

#include "shared/errors/errors.h"

namespace pdv {

QString enumName(StatusMesa status) {
    switch (status) {
    case StatusMesa::aberta: return QStringLiteral("aberta");
    case StatusMesa::em_uso: return QStringLiteral("em_uso");
    case StatusMesa::paga_aberta: return QStringLiteral("paga_aberta");
    case StatusMesa::encerrada: return QStringLiteral("encerrada");
    }
    // Reached only when the enum holds a value outside the four names; the result is then a null
    // QString, not an error.
    return {};
}

QString toString(StatusMesa status) { return QStringLiteral("StatusMesa.") + enumName(status); }

StatusMesa getStatusMesaFromString(QStringView text) {
    for (const StatusMesa status : {StatusMesa::aberta, StatusMesa::em_uso, StatusMesa::paga_aberta,
                                    StatusMesa::encerrada}) {
        if (text == enumName(status)) return status;
    }
    throw ValueNotSupported(QStringLiteral("Status da mesa inválido"));
}

} // namespace pdv
