/*
 * Finds the enum value whose modeloNumero equals the given number, so 65 gives nfce and 60 throws
 * ValueNotSupported.
 */
#include "core/fiscal/enums/modelo_nota_fiscal.h"

#include "shared/errors/errors.h"

namespace pdv {

ModeloNotaFiscal modeloNotaFiscalFromNumero(int numero) {
    for (const ModeloNotaFiscal modelo : {ModeloNotaFiscal::nfe, ModeloNotaFiscal::nfce}) {
        if (modeloNumero(modelo) == numero) return modelo;
    }
    throw ValueNotSupported(QStringLiteral("Modelo inválido: ") + QString::number(numero));
}

} // namespace pdv
