#pragma once

#include "database/local_db/schema/taxas.h"

namespace pdv {

/// A fee of the catalogue with its settings on one terminal.
struct TaxaRow {
    TaxaData taxa;
    TaxaTerminalData taxaTerminal;

    bool operator==(const TaxaRow &) const = default;
};

} // namespace pdv
