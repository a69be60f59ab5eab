/*
 * Maps print kinds to stored names and back, and builds the label an operator sees.
 */
#include "core/print/domain/entities/impressao_recusada.h"

namespace pdv {

QString tipoImpressaoName(TipoImpressao tipo) {
    switch (tipo) {
    case TipoImpressao::pedido: return QStringLiteral("pedido");
    case TipoImpressao::fichas: return QStringLiteral("fichas");
    case TipoImpressao::comprovante: return QStringLiteral("comprovante");
    // Leaves the switch for the final return, which gives the function a result on every path.
    case TipoImpressao::fechamentoCaixa: break;
    }
    return QStringLiteral("fechamento_caixa");
}

std::optional<TipoImpressao> tipoImpressaoFromName(const QString &name) {
    for (const TipoImpressao tipo : {TipoImpressao::pedido, TipoImpressao::fichas, TipoImpressao::comprovante,
                                     TipoImpressao::fechamentoCaixa}) {
        // Reuses the forward mapping, so names cannot diverge; a new kind must be added to this
        // list.
        if (tipoImpressaoName(tipo) == name) return tipo;
    }
    return std::nullopt;
}

QString rotuloDaVenda(const QString &tipoVenda, const std::optional<QString> &numeroMesa, const QString &codigoVenda) {
    // A table sale with a missing or empty number falls through to its sale code.
    if (tipoVenda == QLatin1String("mesa") && numeroMesa && !numeroMesa->isEmpty()) {
        return QStringLiteral("Mesa ") + *numeroMesa;
    }
    return QStringLiteral("Venda ") + codigoVenda;
}

} // namespace pdv
