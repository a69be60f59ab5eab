/*
 * Keeps the fixed texts of each acquirer and reads a stored text back by comparing it with what
 * codigo returns, so writing and reading share one spelling.
 */
#include "core/pagamento/domain/adquirente.h"

#include "shared/errors/errors.h"

namespace pdv {

QString codigo(Adquirente adquirente) {
    switch (adquirente) {
    case Adquirente::Stone: return QStringLiteral("stone");
    case Adquirente::PagSeguro: return QStringLiteral("pagseguro");
    case Adquirente::Cielo: return QStringLiteral("cielo");
    }
    return {};
}

QString cnpj(Adquirente adquirente) {
    switch (adquirente) {
    case Adquirente::Stone: return QStringLiteral("16501555000157");
    case Adquirente::PagSeguro: return QStringLiteral("08561701000101");
    case Adquirente::Cielo: return QStringLiteral("01027058000191");
    }
    return {};
}

Adquirente getAdquirenteFromString(const QString &texto) {
    // An acquirer left out of this list can't be read back, even if codigo has a text for it. Case
    // counts: "stone" gives Stone, "Stone" reaches the throw.
    for (const auto adquirente : {Adquirente::Stone, Adquirente::PagSeguro, Adquirente::Cielo}) {
        if (codigo(adquirente) == texto) return adquirente;
    }
    throw ValueNotSupported(QStringLiteral("Adquirente inválida"));
}

} // namespace pdv
