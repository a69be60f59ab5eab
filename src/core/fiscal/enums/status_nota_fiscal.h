#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pdv {

/// A sale's fiscal note as the terminal shows it. PENDENTE to INUTILIZADA and UNKOWN come from the back
/// office's summary; EM_FILA, ENVIADA_PARA_NFE and FAILED from the terminal's own emission feedback.
enum class StatusNotaFiscal { PENDENTE, EMITIDA, CANCELADA, REJEITADA, INUTILIZADA, UNKOWN, EM_FILA, ENVIADA_PARA_NFE, FAILED };

/// The value's name as written above ("EM_FILA").
[[nodiscard]] QString enumName(StatusNotaFiscal status);
/// The value of exactly that name, or none.
[[nodiscard]] std::optional<StatusNotaFiscal> statusNotaFiscalFromName(QStringView name);

} // namespace pdv
