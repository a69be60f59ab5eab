#pragma once

#include <QString>
#include <QStringView>

namespace pdv {

/// Where a table sale stands. This terminal sets only aberta and encerrada; em_uso and paga_aberta come
/// from stored rows and from the table-sharing server. Not the screens' record enum of the same name,
/// which lacks em_uso.
enum class StatusMesa { aberta, em_uso, paga_aberta, encerrada };

/// The stored and transmitted text: "aberta", "em_uso", "paga_aberta" or "encerrada".
[[nodiscard]] QString enumName(StatusMesa status);
/// "StatusMesa." followed by the name.
[[nodiscard]] QString toString(StatusMesa status);
/// Exactly one of the four names, case-sensitive; any other text fails with ValueNotSupported "Status
/// da mesa inválido".
[[nodiscard]] StatusMesa getStatusMesaFromString(QStringView text);

} // namespace pdv
