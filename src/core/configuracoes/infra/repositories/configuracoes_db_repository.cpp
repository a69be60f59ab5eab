/*
 * Reads and writes the terminal's preferences, its printers and the order-number sequence in the
 * local database. Each operation hands a lambda to the database's run, transaction or watch, with
 * transaction used where several statements must act as one. Printer rows are joined with the
 * terminal's settings of them and mapped by ConfigInfraMapper, and the preferences handed out as
 * an entity get their closing printer through that same query. The preferences table is treated as
 * holding a single row: reads take the first one, and its id, terminal and company are set only
 * when it is inserted.
 */
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"

#include "core/configuracoes/infra/mappers/config_infra_mapper.h"
#include "core/shared/cache/tovra_app_state.h"
#include "database/local_db/app_database.h"
#include "database/powersync/sale_recovery.h"
#include "shared/errors/errors.h"
#include "shared/sql/query.h"
#include "shared/sql/row_omissions.h"

#include <QUuid>

namespace pdv {

// Takes the terminal id from TovraAppState, while the other constructor accepts any source. The
// source is called at each insert and not here, so an id that becomes known later is still picked
// up.
ConfiguracoesDbRepository::ConfiguracoesDbRepository(std::shared_ptr<AppDatabase> database, QString empresaId)
    : ConfiguracoesDbRepository(std::move(database), std::move(empresaId), &TovraAppState::terminalId) {}

ConfiguracoesDbRepository::ConfiguracoesDbRepository(std::shared_ptr<AppDatabase> database, QString empresaId,
                                                     TerminalIdSource terminalId)
    : m_db(std::move(database)), m_empresaId(std::move(empresaId)), m_terminalId(std::move(terminalId)) {}

// Leaves the closing printer as a bare id, since there is no connection here to read it with;
// loadImpressoraFinalizacao fills in the printer afterwards. A null reader flag counts as off.
PreferenciasTerminalEntity ConfiguracoesDbRepository::toEntity(const PreferenciasTerminalData &row) {
    PreferenciasTerminalEntity entity;
    entity.compartilharMesas = row.compartilharMesas;
    entity.fiscalAtivo = row.fiscalAtivo;
    entity.leitorHabilitado = row.leitorHabilitado.value_or(false);
    entity.senhaNumeroMin = row.senhaNumeroMin;
    entity.senhaNumeroMax = row.senhaNumeroMax;
    entity.senhaProximoNumero = row.senhaProximoNumero;
    if (row.impressoraFinalizacaoId) entity.impressoraFinalizacao = EntityRef<ImpressoraEntity>{std::nullopt, *row.impressoraFinalizacaoId};
    return entity;
}

QCoro::Task<TerminalEntity> ConfiguracoesDbRepository::getTerminal() {
    return m_db->run([this](sql::Connection &c) {
        const auto rows = m_db->terminal().select(c, QStringLiteral("LIMIT 1"));
        if (rows.empty()) throw NotFoundDomainError(QStringLiteral("Terminal não encontrado"));
        const TerminalData &row = rows.front();
        // The company is the session's: a row synced under another company must not redirect the terminal.
        return TerminalEntity{row.id,
                              row.nome,
                              row.codigoInterno,
                              row.identificadorFisico,
                              row.modeloDispositivo,
                              row.versaoApk,
                              m_empresaId,
                              QDateTime::fromString(row.dataCriacao, Qt::ISODateWithMs)};
    });
}

namespace {
// Declared ahead for the watch below; its definition sits further down, next to the printer query
// it is built on.
void loadImpressoraFinalizacao(AppDatabase &db, sql::Connection &c, PreferenciasTerminalEntity &entity);
} // namespace

Stream<PreferenciasTerminalEntity> ConfiguracoesDbRepository::watchPreferenciasTerminal() {
    // The query outlives this call, so it holds the database weakly: a strong pointer inside it
    // would keep the database alive for as long as the query exists. The lock in the lambda lasts
    // for one run of the query.
    const std::weak_ptr<AppDatabase> weak = m_db;
    return m_db->watch<PreferenciasTerminalEntity>(
        {QStringLiteral("preferencias_terminal")}, [weak](sql::Connection &c) {
            const auto db = weak.lock();
            if (!db) throw StateError(QStringLiteral("Banco de dados fechado"));
            const auto rows = db->preferenciasTerminal().select(c, QStringLiteral("LIMIT 1"));
            // Watching stores nothing: the defaults are only handed out, and the table stays empty
            // until a save or the first reserved order number.
            if (rows.empty()) return PreferenciasTerminalEntity{};
            PreferenciasTerminalEntity entity = toEntity(rows.front());
            loadImpressoraFinalizacao(*db, c, entity);
            return entity;
        });
}

} // namespace pdv

// The terminal's printers.

namespace pdv {

namespace {

/// The printers joined with their terminal settings, under the condition, oldest first.
ReadList<ImpressoraEntity> selectImpressoras(AppDatabase &db, sql::Connection &c, const QString &where,
                                             const sql::SqlParams &params) {
    // The condition is pasted into the statement as it is, so it must begin with a space and
    // WHERE, and its values must be ? marks matched in order by params. An empty condition reads
    // all the printers.
    const QString impressora = db.impressora().actualTableName();
    const QString terminal = db.impressoraTerminalMap().actualTableName();
    const auto column = [](const QString &table, const char *name) {
        return sql::ColumnRef(table, QString::fromLatin1(name)).sql();
    };
    // The INNER JOIN drops a printer that has no settings row, since an entity needs both halves.
    // The rowid settles the order between printers with equal creation dates, so the list does not
    // shuffle from one read to the next.
    const QString text = QStringLiteral("SELECT ") + db.impressora().joinColumnsSql() + QStringLiteral(", ") +
                         db.impressoraTerminalMap().joinColumnsSql() + QStringLiteral(" FROM ") +
                         sql::quoteIdentifier(impressora) + QStringLiteral(" INNER JOIN ") +
                         sql::quoteIdentifier(terminal) + QStringLiteral(" ON ") + column(terminal, "impressora_id") +
                         QStringLiteral(" = ") + column(impressora, "id") + where + QStringLiteral(" ORDER BY ") +
                         column(impressora, "data_criacao") + QStringLiteral(", ") + column(impressora, "rowid");
    ReadList<ImpressoraEntity> out;
    sql::RowOmissions omissions(impressora);
    for (const auto &row : c.select(text, params)) {
        // A row the mapper refuses is left out and counted instead of failing the read: three
        // printers, one of them with a broken port, give a list of two with omitted at 1.
        auto entity = omissions.tryRead(row, [&] {
            return ConfigInfraMapper::impressoraFromRowToEntity(db.impressora().map(row, impressora),
                                                                db.impressoraTerminalMap().map(row, terminal));
        });
        if (entity) out.push_back(std::move(*entity));
    }
    out.omitted = omissions.count();
    return out;
}

// A closing printer that is no longer registered stays a bare id: failing the whole read would leave the
// operator unable to open the preferences and choose another one.
void loadImpressoraFinalizacao(AppDatabase &db, sql::Connection &c, PreferenciasTerminalEntity &entity) {
    if (!entity.impressoraFinalizacao) return;
    // The condition is on the id alone, so an inactive printer is loaded too. A printer whose row
    // can't be read also gives an empty list and stays a bare id.
    const auto found =
        selectImpressoras(db, c, QStringLiteral(" WHERE \"impressora\".\"id\" = ?"), {entity.impressoraFinalizacao->id});
    if (!found.empty()) entity.impressoraFinalizacao->entity = found.front();
}

/// The values written over a row from preferences; the caller adds what identifies the row.
PreferenciasTerminalCompanion preferenciasValues(const PreferenciasTerminalEntity &p) {
    PreferenciasTerminalCompanion values;
    values.impressoraFinalizacaoId = p.impressoraFinalizacaoId();
    values.compartilharMesas = p.compartilharMesas;
    values.fiscalAtivo = p.fiscalAtivo;
    values.leitorHabilitado = std::optional<bool>(p.leitorHabilitado);
    values.senhaNumeroMin = p.senhaNumeroMin;
    values.senhaNumeroMax = p.senhaNumeroMax;
    values.senhaProximoNumero = p.senhaProximoNumero;
    return values;
}

// The table name goes into the text as a quoted identifier, because an identifier can't be bound
// as a parameter. No result or a null one counts as 0.
qint64 countRows(sql::Connection &c, const QString &table) {
    const auto row = c.selectFirst(QStringLiteral("SELECT COUNT(\"id\") FROM ") + sql::quoteIdentifier(table), {});
    return row && !row->at(0).isNull() ? row->at(0).toInt() : 0;
}

} // namespace

QCoro::Task<ReadList<ImpressoraEntity>>
ConfiguracoesDbRepository::findManyImpressoras(std::optional<QString> produtoId) {
    return m_db->run([this, &produtoId](sql::Connection &c) {
        if (!produtoId || produtoId->isEmpty()) return selectImpressoras(*m_db, c, QString(), {});
        // EXISTS, not a join: a product mapped twice to one printer still lists it once.
        const QString where = QStringLiteral(
            " WHERE \"impressora_terminal_map\".\"ativo\" = 1 AND EXISTS (SELECT 1 FROM \"produto_impressora_map\" "
            "WHERE \"produto_impressora_map\".\"impressora_id\" = \"impressora\".\"id\" AND "
            "\"produto_impressora_map\".\"produto_id\" = ?)");
        return selectImpressoras(*m_db, c, where, {*produtoId});
    });
}

QCoro::Task<ImpressoraEntity> ConfiguracoesDbRepository::getImpressoraByIdentifier(QString id) {
    return m_db->run([this, &id](sql::Connection &c) {
        const auto found = selectImpressoras(*m_db, c, QStringLiteral(" WHERE \"impressora\".\"id\" = ?"), {id});
        // Must come before the plain empty check: both cases leave the list empty, and only the
        // omitted count tells them apart.
        if (found.empty() && found.omitted > 0) {
            // It is there but can't be read: "not found" would send the operator looking for it.
            throw sql::UnreadableRecordError(unreadableRecordText(OmittedRows::Impressora),
                                             QStringLiteral("impressora ") + id);
        }
        if (found.empty()) throw NotFoundDomainError(QStringLiteral("Impressora not found"));
        return found.front();
    });
}

QCoro::Task<> ConfiguracoesDbRepository::updateImpressora(ImpressoraEntity impressora) {
    return m_db->run([this, &impressora](sql::Connection &c) {
        // Only the settings table is written. The name, internal code and dates live in the
        // printer's own row, so changes to them in the entity are not stored.
        ImpressoraTerminalMapCompanion values;
        values.modelo = enumName(impressora.modelo);
        values.ativo = impressora.ativo;
        values.tipoConexao = enumName(impressora.tipoConexao);
        values.modoFicha = impressora.modoFicha;
        values.imprimirSenha = impressora.imprimirSenha;
        values.ip = impressora.ethernetConnection.ip;
        // The port is kept as text: 9100 is written as "9100" and goes through
        // EthernetConnection::create again at the next read.
        values.porta = QString::number(impressora.ethernetConnection.porta);
        values.nomeImpressoraUsb = impressora.windowsPrinterName;
        const qint64 changed = m_db->impressoraTerminalMap().update(c, values, QStringLiteral("\"impressora_id\" = ?"),
                                                                    {impressora.id});
        // Saying "saved" for a printer this terminal doesn't have would lose the operator's changes unseen.
        if (changed == 0) throw NotFoundDomainError(QStringLiteral("Impressora not found"));
    });
}

// Groups the products under the active printers they are mapped to. The query gives one row per
// mapping, in printer order, and the loop folds those rows into one entry per printer. If P1 and
// P2 are mapped to printer K, and P2 also to printer B, the result is K with P1 and P2, and B with
// P2. A product without an active printer shows up in no entry.
QCoro::Task<std::vector<ImpressoraProdutos>>
ConfiguracoesDbRepository::fetchProdutosByImpressoraEntity(QSet<QString> produtoIds) {
    return m_db->run([this, &produtoIds](sql::Connection &c) {
        std::vector<ImpressoraProdutos> out;
        // Without ids there would be no marks and the IN list would be empty, so the answer is
        // given without a query.
        if (produtoIds.isEmpty()) return out;
        const QString impressora = m_db->impressora().actualTableName();
        const QString terminal = m_db->impressoraTerminalMap().actualTableName();
        const QString produtos = m_db->produtoImpressoraMap().actualTableName();
        const auto column = [](const QString &table, const char *name) {
            return sql::ColumnRef(table, QString::fromLatin1(name)).sql();
        };
        QStringList ids = produtoIds.values();
        ids.sort();   // a stable statement text and binding order
        QStringList marks;
        sql::SqlParams params;
        // Mark and parameter are added in the same step, which keeps their number and order equal.
        // The ids reach the statement as bound values, not as text.
        for (const QString &id : ids) {
            marks << QStringLiteral("?");
            params.push_back(id);
        }
        const QString text =
            QStringLiteral("SELECT ") + m_db->impressora().joinColumnsSql() + QStringLiteral(", ") +
            m_db->impressoraTerminalMap().joinColumnsSql() + QStringLiteral(", ") + column(produtos, "produto_id") +
            QStringLiteral(" AS \"produto_roteado\" FROM ") + sql::quoteIdentifier(impressora) +
            QStringLiteral(" INNER JOIN ") + sql::quoteIdentifier(terminal) + QStringLiteral(" ON ") +
            column(terminal, "impressora_id") + QStringLiteral(" = ") + column(impressora, "id") +
            QStringLiteral(" INNER JOIN ") + sql::quoteIdentifier(produtos) + QStringLiteral(" ON ") +
            column(produtos, "impressora_id") + QStringLiteral(" = ") + column(impressora, "id") +
            QStringLiteral(" WHERE ") + column(terminal, "ativo") + QStringLiteral(" = 1 AND ") +
            column(produtos, "produto_id") + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) +
            QStringLiteral(") ORDER BY ") + column(impressora, "data_criacao") + QStringLiteral(", ") +
            column(impressora, "rowid") + QStringLiteral(", ") + column(produtos, "rowid");
        for (const auto &row : c.select(text, params)) {
            // The mapper is called directly, without the omissions used in selectImpressoras: a
            // printer that can't be read fails the whole fetch, so its products don't silently go
            // without it.
            ImpressoraEntity entity = ConfigInfraMapper::impressoraFromRowToEntity(
                m_db->impressora().map(row, impressora), m_db->impressoraTerminalMap().map(row, terminal));
            // Read by the alias given in the statement above; the two names have to change
            // together.
            const QString produtoId = row.at(QStringLiteral("produto_roteado")).toText();
            // Rows of one printer differ only in the product, so they map to equal entities and
            // comparing whole entities finds the entry.
            auto found = std::find_if(out.begin(), out.end(),
                                      [&entity](const ImpressoraProdutos &entry) { return entry.impressora == entity; });
            if (found == out.end()) {
                out.push_back({std::move(entity), {}});
                // push_back can move the vector's storage and leave the old iterator dangling, so
                // it is taken again. The entity has been moved from by now and is reached through
                // the entry.
                found = std::prev(out.end());
            }
            // A product mapped twice to one printer is still one product of it.
            if (!found->produtoIds.contains(produtoId)) found->produtoIds.append(produtoId);
        }
        return out;
    });
}

QCoro::Task<std::optional<PreferenciasTerminalEntity>> ConfiguracoesDbRepository::getPreferenciasTerminal() {
    return m_db->run([this](sql::Connection &c) -> std::optional<PreferenciasTerminalEntity> {
        const auto rows = m_db->preferenciasTerminal().select(c, QStringLiteral("LIMIT 1"));
        // No row is reported as nullopt and not as the defaults, so a caller can tell a first save
        // from a later one.
        if (rows.empty()) return std::nullopt;
        PreferenciasTerminalEntity entity = toEntity(rows.front());
        loadImpressoraFinalizacao(*m_db, c, entity);
        return entity;
    });
}

// Inserts without looking for a row, so the caller must already know there is none.
// upsertPreferenciasTerminal does the look and the write together.
QCoro::Task<> ConfiguracoesDbRepository::createPreferenciasTerminal(PreferenciasTerminalEntity preferencias) {
    return m_db->run([this, &preferencias](sql::Connection &c) {
        PreferenciasTerminalCompanion values = preferenciasValues(preferencias);
        values.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        values.terminalId = m_terminalId();
        values.empresaId = m_empresaId;
        m_db->preferenciasTerminal().insert(c, values);
    });
}

QCoro::Task<> ConfiguracoesDbRepository::updatePreferenciasTerminal(PreferenciasTerminalEntity preferencias) {
    // The condition matches the whole table, which is the terminal's single row, so no id has to
    // be known. The number of changed rows is dropped: with an empty table nothing is written and
    // no error is raised here.
    return m_db->run([this, &preferencias](sql::Connection &c) {
        (void)m_db->preferenciasTerminal().update(c, preferenciasValues(preferencias), QStringLiteral("1 = 1"), {});
    });
}

QCoro::Task<> ConfiguracoesDbRepository::upsertPreferenciasTerminal(PreferenciasTerminalEntity preferencias) {
    // The look and the write share one transaction, so no other writer can add a row between them
    // and leave two. On an update the row keeps its id, terminal and company, because
    // preferenciasValues sets none of them.
    return m_db->transaction([this, &preferencias](sql::Connection &c) {
        if (m_db->preferenciasTerminal().select(c, QStringLiteral("LIMIT 1")).empty()) {
            PreferenciasTerminalCompanion values = preferenciasValues(preferencias);
            values.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            values.terminalId = m_terminalId();
            values.empresaId = m_empresaId;
            m_db->preferenciasTerminal().insert(c, values);
        } else {
            (void)m_db->preferenciasTerminal().update(c, preferenciasValues(preferencias), QStringLiteral("1 = 1"), {});
        }
    });
}

QCoro::Task<ItemsCadastradosCount> ConfiguracoesDbRepository::countItemsCadastrados() {
    // One synchronous connection: the six counts run back to back in one read transaction, so they agree.
    return m_db->transaction([this](sql::Connection &c) {
        // Whole tables are counted, with no condition on company or active state.
        return ItemsCadastradosCount{
            .produtos = countRows(c, m_db->produto().actualTableName()),
            .gruposProduto = countRows(c, m_db->grupoProdutos().actualTableName()),
            .clientes = countRows(c, m_db->cliente().actualTableName()),
            .gruposComplemento = countRows(c, m_db->grupoComplementos().actualTableName()),
            .complementos = countRows(c, m_db->complementoProduto().actualTableName()),
            .usuarios = countRows(c, m_db->usuarioPdv().actualTableName()),
        };
    });
}

} // namespace pdv

// The counter sale's order number.

namespace pdv {

// Tells whether at least one of the products is mapped to a printer that is active here and set to
// print the order number. Both flags must hold for the same printer: an active one without the
// number and an inactive one with it give false.
QCoro::Task<bool> ConfiguracoesDbRepository::hasActiveSenhaPrinterForProdutos(QStringList produtoIds) {
    return m_db->run([this, &produtoIds](sql::Connection &c) {
        if (produtoIds.isEmpty()) return false;
        const QString terminal = m_db->impressoraTerminalMap().actualTableName();
        const QString produtos = m_db->produtoImpressoraMap().actualTableName();
        const auto column = [](const QString &table, const char *name) {
            return sql::ColumnRef(table, QString::fromLatin1(name)).sql();
        };
        QStringList marks;
        sql::SqlParams params;
        for (const QString &id : produtoIds) {
            marks << QStringLiteral("?");
            params.push_back(id);
        }
        // The mappings are joined straight to the settings, as both carry impressora_id, so the
        // printer's own row is not needed. A mapping stored twice only raises the count, which is
        // compared with zero and nothing else.
        const QString text = QStringLiteral("SELECT COUNT(*) FROM ") + sql::quoteIdentifier(produtos) +
                             QStringLiteral(" INNER JOIN ") + sql::quoteIdentifier(terminal) + QStringLiteral(" ON ") +
                             column(terminal, "impressora_id") + QStringLiteral(" = ") +
                             column(produtos, "impressora_id") + QStringLiteral(" WHERE ") +
                             column(produtos, "produto_id") + QStringLiteral(" IN (") +
                             marks.join(QStringLiteral(", ")) + QStringLiteral(") AND ") + column(terminal, "ativo") +
                             QStringLiteral(" = 1 AND ") + column(terminal, "imprimir_senha") + QStringLiteral(" = 1");
        const auto row = c.selectFirst(text, params);
        return row && !row->at(0).isNull() && row->at(0).toInt() > 0;
    });
}

// Hands out an order number and stores the following one in a single transaction, so two
// reservations can't both start from the same stored state. If takeSenhaAfterRecovery gives 7 in a
// range of 1 to 1000, resolve receives 7, 1000 and 1, its answer becomes the stored next number,
// and the caller gets 7.
QCoro::Task<qint64> ConfiguracoesDbRepository::reserveNextSenha(SenhaResolver resolve) {
    return m_db->transaction([this, &resolve](sql::Connection &c) {
        auto rows = m_db->preferenciasTerminal().select(c, QStringLiteral("LIMIT 1"));
        // A sale can come before any preferences were saved. The default row is inserted and then
        // read back, so the steps below work on a stored row with its id.
        if (rows.empty()) {
            m_db->preferenciasTerminal().insert(
                c, defaultPreferenciasTerminal(QUuid::createUuid().toString(QUuid::WithoutBraces), m_terminalId(),
                                               m_empresaId));
            rows = m_db->preferenciasTerminal().select(c, QStringLiteral("LIMIT 1"));
        }
        if (rows.empty()) throw StateError(QStringLiteral("Não foi possível reservar próxima senha"));
        const PreferenciasTerminalData &row = rows.front();
        // The number reserved is the one this call returns, which need not be the stored next
        // number. resolve and the caller must both get this same value, or the sequence would
        // continue from another number than the one handed out.
        const qint64 reservada = takeSenhaAfterRecovery(c, row.senhaProximoNumero, row.senhaNumeroMin, row.senhaNumeroMax);
        PreferenciasTerminalCompanion proxima;
        // The order is reserved number, maximum, minimum. The bounds have the same type, so
        // swapping them would go unnoticed by the compiler.
        proxima.senhaProximoNumero = resolve({reservada, row.senhaNumeroMax, row.senhaNumeroMin});
        // Sets the next number alone, so a reservation leaves the printer, the flags and the range
        // as they were.
        m_db->preferenciasTerminal().update(c, proxima, QStringLiteral("\"id\" = ?"), {row.id});
        return reservada;
    });
}

} // namespace pdv
