#pragma once

#include "core/fiscal/enums/largura_danfe_nfce.h"
#include "core/fiscal/enums/modelo_nota_fiscal.h"
#include "shared/helpers/json_fwd.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

/// The back office's fiscal requests for a sale: it issues, re-issues and cancels the notes; the terminal
/// only asks.
class FiscalGateway {
public:
    virtual ~FiscalGateway() = default;

    /// Asks for the sale's note of that model.
    [[nodiscard]] virtual QCoro::Task<> emitirNotaFromVendaPos(QString vendaId, ModeloNotaFiscal modelo) = 0;
    /// Asks for the note again, under another number when one is given; the back office's answer.
    [[nodiscard]] virtual QCoro::Task<Json> reemitirNotaFromVendaPos(QString vendaId, std::optional<int> numero) = 0;
    /// Asks for the note's cancellation; the back office's answer.
    [[nodiscard]] virtual QCoro::Task<Json> cancelarNotaFromVendaPos(QString vendaId, QString justificativa) = 0;
    /// Flags the sale for a later NF-e.
    [[nodiscard]] virtual QCoro::Task<> solicitarEmissaoVenda(QString vendaId) = 0;
    /// The PNG of the issued NFC-e, drawn for that paper width.
    [[nodiscard]] virtual QCoro::Task<QByteArray> buscarDanfePng(QString vendaId, LarguraDanfeNfce largura) = 0;
};

} // namespace pdv
