#pragma once

#include "core/taxas/enums/tipo_taxa.h"

#include <QString>

namespace pdv {

/// A fee of the catalogue as offered on this terminal.
struct TaxaEntity {
    QString id{};
    QString nome{};
    double valor = 0.0;   // the amount of a fixed fee, the percentage of a percentual one
    TipoTaxa tipo = TipoTaxa::unknown;
    bool ativo = false;        // active in the catalogue and on this terminal
    bool automatico = false;   // launched by itself on new sales
    bool mesa = false;         // offered on table sales
    bool balcao = false;       // offered on counter sales
};

} // namespace pdv
