/*
 * Keeps refused prints as rows that hold the ticket's bytes as Base64 text and a resolucao that
 * stays null while the print waits. A print enters as waiting, can be read back with its ticket
 * until it is ended, and is deleted a week after that. Ending is an update that asks for a null
 * resolucao, so a later attempt can't overwrite the first one. The list for a printer comes from
 * OrderPrintingJobDbRepository, which adds the failed order prints.
 */
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"

#include "database/local_db/app_database.h"
#include "shared/async/clock.h"

#include <QUuid>

namespace pdv {

namespace {

QString novoIdDeRecusada() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString nomeDaResolucao(ResolucaoFalha resolucao) {
    return resolucao == ResolucaoFalha::impressa ? QStringLiteral("impressa") : QStringLiteral("dispensada");
}

} // namespace

// An empty newId, the default argument, falls back to novoIdDeRecusada, so registrar can call
// m_newId without a check.
ImpressoesRecusadasDbRepository::ImpressoesRecusadasDbRepository(std::shared_ptr<AppDatabase> database, IdSource newId)
    : m_db(std::move(database)), m_newId(newId ? std::move(newId) : IdSource(&novoIdDeRecusada)) {}

QCoro::Task<QString> ImpressoesRecusadasDbRepository::registrar(ImpressaoRecusada impressao) {
    return m_db->run([this, &impressao](sql::Connection &c) {
        ImpressaoRecusadaCompanion row;
        const QString id = m_newId();
        row.id = id;
        row.tipo = tipoImpressaoName(impressao.tipo);
        row.referencia = impressao.referencia;
        row.rotulo = impressao.rotulo;
        row.impressoraId = impressao.impressoraId;
        row.impressoraNome = impressao.impressoraNome;
        // The ticket is binary, so it goes into the text column as Base64, which is plain ASCII:
        // bytes 1B 40 are stored as "G0A=" and pendente decodes them back to the same two bytes.
        row.conteudo = QString::fromLatin1(impressao.conteudo.toBase64());
        row.dataFalha = m_db->clock().now().toLocalTime();
        m_db->impressaoRecusada().insert(c, row);
        return id;
    });
}

QCoro::Task<std::optional<ImpressaoRecusada>> ImpressoesRecusadasDbRepository::pendente(QString id) {
    return m_db->run([this, &id](sql::Connection &c) -> std::optional<ImpressaoRecusada> {
        const auto rows = m_db->impressaoRecusada().select(c, QStringLiteral("WHERE id = ? AND resolucao IS NULL"), {id});
        if (rows.empty()) return std::nullopt;
        const ImpressaoRecusadaData &row = rows.front();
        ImpressaoRecusada impressao;
        // A stored type name that isn't recognized reads as comprovante, so the ticket can still
        // be handed back.
        impressao.tipo = tipoImpressaoFromName(row.tipo).value_or(TipoImpressao::comprovante);
        impressao.referencia = row.referencia;
        impressao.rotulo = row.rotulo;
        impressao.impressoraId = row.impressoraId;
        impressao.impressoraNome = row.impressoraNome;
        impressao.conteudo = QByteArray::fromBase64(row.conteudo.toLatin1());
        return impressao;
    });
}

QCoro::Task<bool> ImpressoesRecusadasDbRepository::resolver(QString id, ResolucaoFalha resolucao,
                                                            std::optional<QString> usuarioId,
                                                            std::optional<QString> usuarioNome) {
    return m_db->run([&](sql::Connection &c) {
        ImpressaoRecusadaCompanion fim;
        fim.resolucao = std::optional<QString>(nomeDaResolucao(resolucao));
        fim.dataResolucao = std::optional<QDateTime>(m_db->clock().now().toLocalTime());
        fim.resolvidoPorId = usuarioId;
        fim.resolvidoPorNome = usuarioNome;
        // Test and write are one statement: a second call for the same id matches no row, leaves
        // the first resolution and its user as they were, and gives false.
        return m_db->impressaoRecusada().update(c, fim, QStringLiteral("id = ? AND resolucao IS NULL"), {id}) > 0;
    });
}

// Can end several rows at once, since registrar adds a row per refusal even for the same document.
// No user is recorded on them.
QCoro::Task<int> ImpressoesRecusadasDbRepository::resolverImpressas(TipoImpressao tipo, QString referencia) {
    return m_db->run([&](sql::Connection &c) {
        ImpressaoRecusadaCompanion fim;
        fim.resolucao = std::optional<QString>(nomeDaResolucao(ResolucaoFalha::impressa));
        fim.dataResolucao = std::optional<QDateTime>(m_db->clock().now().toLocalTime());
        return int(m_db->impressaoRecusada().update(c, fim,
                                                    QStringLiteral("tipo = ? AND referencia = ? AND resolucao IS NULL"),
                                                    {tipoImpressaoName(tipo), referencia}));
    });
}

// There is no condition on resolucao, so ended rows count too while they are still stored.
QCoro::Task<bool> ImpressoesRecusadasDbRepository::conhecida(TipoImpressao tipo, QString referencia) {
    return m_db->run([&](sql::Connection &c) {
        return c
            .selectFirst(QStringLiteral("SELECT 1 FROM impressao_recusada WHERE tipo = ? AND referencia = ? LIMIT 1"),
                         {tipoImpressaoName(tipo), referencia})
            .has_value();
    });
}

QCoro::Task<std::vector<FalhaImpressaoPendente>> ImpressoesRecusadasDbRepository::pendentesDaImpressora(QString impressoraId) {
    return m_db->run([&](sql::Connection &c) {
        return OrderPrintingJobDbRepository::pendingFailures(*m_db, c, impressoraId);
    });
}

QCoro::Task<int> ImpressoesRecusadasDbRepository::apagarResolvidasHaUmaSemana() {
    return m_db->run([this](sql::Connection &c) {
        const QDateTime antes = m_db->clock().now().addDays(-7);
        // The limit is bound as text and the CAST makes it a number again, to compare with the
        // stored seconds. A print ended eight days ago goes, one ended six days ago stays, and a
        // waiting one stays at any age.
        return int(m_db->impressaoRecusada().deleteWhere(
            c, QStringLiteral("resolucao IS NOT NULL AND data_resolucao < CAST(? AS INTEGER)"),
            {QString::number(antes.toSecsSinceEpoch())}));
    });
}

} // namespace pdv
