#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// This terminal as the back office registered it, under the session's company.
struct TerminalEntity {
    QString id;
    QString nome;
    QString codigoInterno;
    std::optional<QString> identificadorFisico;
    QString modeloDispositivo;
    QString versaoApk;
    QString empresaId;
    QDateTime dataCriacao;
};

} // namespace pdv
