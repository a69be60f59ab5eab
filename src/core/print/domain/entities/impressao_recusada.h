#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// What a failed print was, as the failed-print banner names it.
enum class TipoImpressao {
    pedido,            // an order ticket
    fichas,            // the token tickets of a counter sale
    comprovante,       // a customer receipt (the finished sale's, a statement, a bill)
    fechamentoCaixa,   // the cash-closing report
};

/// "pedido", "fichas", "comprovante", "fechamento_caixa".
[[nodiscard]] QString tipoImpressaoName(TipoImpressao tipo);
[[nodiscard]] std::optional<TipoImpressao> tipoImpressaoFromName(const QString &name);

/// A print other than an order ticket that its printer did not take, with the ticket as it was sent: the
/// failed-print banner offers to send the same bytes again. Order tickets and token tickets are kept with
/// their print event instead.
struct ImpressaoRecusada {
    TipoImpressao tipo = TipoImpressao::comprovante;
    /// What was printed: the sale's id, the cash operation's id. A later print of the same document that
    /// its printer takes ends the failure.
    QString referencia;
    /// How the operator recognises it: "Mesa 12", "Venda ABCD1234", "Terminal #TERM01".
    QString rotulo;
    QString impressoraId;
    QString impressoraNome;
    QByteArray conteudo;

    bool operator==(const ImpressaoRecusada &) const = default;
};

/// "Mesa 12" for a table sale with its number, "Venda <code>" for any other.
[[nodiscard]] QString rotuloDaVenda(const QString &tipoVenda, const std::optional<QString> &numeroMesa,
                                    const QString &codigoVenda);

} // namespace pdv
