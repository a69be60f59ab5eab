#pragma once

#include <QString>

namespace pdv {

/// The company the terminal works for.
struct EmpresaEntity {
    QString id;
    QString nomeFantasia;
    QString razaoSocial;
    QString cnpj;
};

} // namespace pdv
