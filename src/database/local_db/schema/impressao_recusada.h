#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A print that is not an order ticket (a customer receipt, a closing report) that a printer did not take,
/// with the ticket as it was sent, until it is printed or dismissed.
struct ImpressaoRecusadaData {
    QString id;
    /// "comprovante" or "fechamento_caixa".
    QString tipo;
    /// What was printed: the sale's id, the cash operation's id.
    QString referencia;
    /// How the operator recognises it: "Mesa 12", "Venda ABCD1234", "Terminal #TERM01".
    QString rotulo;
    QString impressoraId;
    QString impressoraNome;
    /// The ticket's bytes, in base 64.
    QString conteudo;
    QDateTime dataFalha;
    /// "impressa" or "dispensada"; none while it still waits.
    std::optional<QString> resolucao;
    std::optional<QDateTime> dataResolucao;
    std::optional<QString> resolvidoPorId;
    std::optional<QString> resolvidoPorNome;

    bool operator==(const ImpressaoRecusadaData &) const = default;
};

/// The values of an insert into or update of impressao_recusada; absent values are left out.
struct ImpressaoRecusadaCompanion {
    sql::Value<QString> id;
    sql::Value<QString> tipo;
    sql::Value<QString> referencia;
    sql::Value<QString> rotulo;
    sql::Value<QString> impressoraId;
    sql::Value<QString> impressoraNome;
    sql::Value<QString> conteudo;
    sql::Value<QDateTime> dataFalha;
    sql::Value<std::optional<QString>> resolucao;
    sql::Value<std::optional<QDateTime>> dataResolucao;
    sql::Value<std::optional<QString>> resolvidoPorId;
    sql::Value<std::optional<QString>> resolvidoPorNome;
    sql::Value<qint64> rowid;

    bool operator==(const ImpressaoRecusadaCompanion &) const = default;
};

/// The columns of impressao_recusada, in column order: a column is its member above and its line here.
template <class Description>
void describeImpressaoRecusadaColumns(Description &d) {
    using R = ImpressaoRecusadaData;
    using C = ImpressaoRecusadaCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("tipo"), QStringLiteral("tipo"), &R::tipo, &C::tipo);
    d.column(QStringLiteral("referencia"), QStringLiteral("referencia"), &R::referencia, &C::referencia);
    d.column(QStringLiteral("rotulo"), QStringLiteral("rotulo"), &R::rotulo, &C::rotulo);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId);
    d.column(QStringLiteral("impressora_nome"), QStringLiteral("impressoraNome"), &R::impressoraNome,
             &C::impressoraNome);
    d.column(QStringLiteral("conteudo"), QStringLiteral("conteudo"), &R::conteudo, &C::conteudo);
    d.column(QStringLiteral("data_falha"), QStringLiteral("dataFalha"), &R::dataFalha, &C::dataFalha);
    d.column(QStringLiteral("resolucao"), QStringLiteral("resolucao"), &R::resolucao, &C::resolucao);
    d.column(QStringLiteral("data_resolucao"), QStringLiteral("dataResolucao"), &R::dataResolucao, &C::dataResolucao);
    d.column(QStringLiteral("resolvido_por_id"), QStringLiteral("resolvidoPorId"), &R::resolvidoPorId,
             &C::resolvidoPorId);
    d.column(QStringLiteral("resolvido_por_nome"), QStringLiteral("resolvidoPorNome"), &R::resolvidoPorNome,
             &C::resolvidoPorNome);
}

/// The local table of refused prints other than order tickets (those are in falha_impressao).
class ImpressaoRecusadaTable : public sql::Table<ImpressaoRecusadaData, ImpressaoRecusadaCompanion> {
public:
    explicit ImpressaoRecusadaTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ImpressaoRecusadaTable createAlias(QString alias) const {
        return ImpressaoRecusadaTable(database(), std::move(alias));
    }
};

} // namespace pdv
