#pragma once

#include "shared/errors/errors.h"

namespace pdv {

/// A document from a peer (another terminal's shared sale) refused whole: a value the contract doesn't
/// allow, or one past the sale's bounds, or too large a document. The message says what was refused
/// ("Valor inválido em produtosLancados[0].quantidade"); nothing of the document is used.
class InvalidDocumentError : public PdvError {
public:
    using PdvError::PdvError;
};

} // namespace pdv
