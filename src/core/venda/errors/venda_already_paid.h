#pragma once

#include "shared/errors/errors.h"

namespace pdv {

/// A payment of "the rest" asked on a sale with nothing left to pay; the payment use case takes it as
/// nothing to do.
class VendaAlreadyPaid : public PdvError {
public:
    VendaAlreadyPaid() : PdvError(QStringLiteral("Venda já está paga")) {}
};

} // namespace pdv
