/*
 * Gives the repository tests a fixture with one insert helper per table, all running on the
 * connection of the same AppDatabase. Rows refer to each other by plain values: a user names its
 * profile by id, an access row ties a profile id to the name of a means, and a means names its
 * fiscal form. The helpers look nothing up before inserting, so a test can store a reference whose
 * target is absent and see how the reads cope. The free functions turn errors and lists of means
 * into values that are easy to compare.
 */
#pragma once

// A real local database in a temporary folder and the people rows that the tests store in it, written
// with bound statements as the sync layer would leave them.

#include "core/shared/application/app_database_source.h"
#include "database/local_db/app_database.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"
#include "fakes/fixed_database_source.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace pdv::test {

/// The profile's flag columns, in the table's order.
inline const QStringList &perfilFlagColumns() {
    // Twenty columns. The one for the cancellation reason is left out because putPerfil writes it
    // apart, as it may also be null.
    static const QStringList columns{
        "cancelar_venda",          "cancelar_produto",      "aplicar_desconto_produto", "aplicar_desconto_venda",
        "aplicar_acrescimo_produto", "aplicar_acrescimo_venda", "remover_produto_lancado", "remover_pagamento",
        "reimprimir",              "acesso_visao_geral",    "acesso_historico",         "acesso_mesa",
        "acesso_balcao",           "acesso_configuracoes",  "crud_cardapio",            "crud_usuario",
        "crud_cliente",            "encerrar_caixa",        "lancar_taxa",              "remover_taxa"};
    return columns;
}

/// The message of what work throws, or a marker when it throws nothing.
inline QString pessoaErrorMessage(const std::function<void()> &work) {
    // Catches PdvError and what derives from it. Other exceptions pass through and fail the test.
    try {
        work();
    } catch (const PdvError &e) {
        return e.message();
    }
    return QStringLiteral("<nada lançado>");
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and database.
class PessoaDbFixture : public ::testing::Test {
protected:
    sql::Connection &c() { return db->connection(); }

    /// A profile with the given flag columns on and every other flag off.
    void putPerfil(const QString &id, const QStringList &flagsOn = {}, std::optional<bool> exigirMotivo = false,
                   const QString &role = QStringLiteral("Caixa")) {
        // Columns and values are matched by position, so a column added here needs its value at
        // the same place below.
        QStringList columns{"id", "role", "exigir_motivo_cancelamento", "empresa_id", "data_criacao",
                            "data_atualizacao"};
        // An exigirMotivo of nullopt stores a null, which a test uses to see how a missing answer
        // is read.
        sql::SqlParams values{id, role, exigirMotivo ? sql::SqlValue(*exigirMotivo) : sql::SqlValue(), "e1",
                              "2026-01-01T10:00:00Z", "2026-01-01T10:00:00Z"};
        // Names in flagsOn must be spelled as in perfilFlagColumns; one that is not there has no
        // effect. After this loop there are 6 + 20 = 26 columns and as many values.
        for (const QString &flag : perfilFlagColumns()) {
            columns << flag;
            values.emplace_back(flagsOn.contains(flag));
        }
        // One mark per column. Column names can't be bound, so they are joined into the statement
        // while the values stay bound.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        c().execute(QStringLiteral("INSERT INTO perfil_pdv (%1) VALUES (%2)")
                        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
    }

    // By default the user is active, has no phone and is not deleted; an absent phone or deletion
    // date is stored as null.
    void putUsuario(const QString &id, const QString &nome, const QString &password, const QString &perfilId,
                    bool ativo = true, std::optional<QString> telefone = std::nullopt,
                    std::optional<QString> dataExclusao = std::nullopt) {
        c().execute(QStringLiteral("INSERT INTO usuario_pdv (id, nome, telefone, ativo, password, perfil_pdv_id, "
                                   "empresa_id, data_criacao, data_atualizacao, data_exclusao) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 'e1', '2026-01-01T10:00:00Z', "
                                   "'2026-01-01T10:00:00Z', ?)"),
                    {id, nome, telefone ? sql::SqlValue(*telefone) : sql::SqlValue(), ativo, password, perfilId,
                     dataExclusao ? sql::SqlValue(*dataExclusao) : sql::SqlValue()});
    }

    void putForma(const QString &nome, std::optional<QString> codigo = std::nullopt) {
        c().execute(QStringLiteral("INSERT INTO forma_pagamento_fiscal (nome, codigo_fiscal, data_criacao) "
                                   "VALUES (?, ?, '2026-01-01T10:00:00Z')"),
                    {nome, codigo ? sql::SqlValue(*codigo) : sql::SqlValue()});
    }

    // formaRef is the name given to putForma, not an id, and that form need not be stored.
    void putMeio(const QString &id, const QString &nome, const QString &formaRef,
                 const QString &tipoParcelamento = QStringLiteral("jurosCliente"), bool tefAtivo = false) {
        c().execute(QStringLiteral("INSERT INTO meio_pagamento (id, nome, tef_ativo, is_parcelavel, empresa_id, "
                                   "tipo_parcelamento, forma_pagamento_fiscal_ref, data_criacao) "
                                   "VALUES (?, ?, ?, 1, 'e1', ?, ?, '2026-01-01T10:00:00Z')"),
                    {id, nome, tefAtivo, tipoParcelamento, formaRef});
    }

    // The grant goes by the name of the means, such as "Crédito", not by its id "m-cred" or its
    // form "cartao_credito".
    void putAcesso(const QString &id, const QString &perfilId, const QString &meioNome) {
        c().execute(QStringLiteral("INSERT INTO perfil_pdv_acesso_meios_pagamento_map (id, meio_pagamento_nome, "
                                   "empresa_id, perfil_pdv_id) VALUES (?, ?, 'e1', ?)"),
                    {id, meioNome, perfilId});
    }

    /// Cash and a credit card, both granted to the profile.
    void putDinheiroECredito(const QString &perfilId) {
        // Forms and means get fixed names and ids, and only the access ids vary with the profile.
        // To grant the same means to a second profile, add rows with putAcesso instead of calling
        // this again.
        putForma(QStringLiteral("dinheiro"), QStringLiteral("01"));
        putForma(QStringLiteral("cartao_credito"), QStringLiteral("03"));
        putMeio(QStringLiteral("m-din"), QStringLiteral("Dinheiro"), QStringLiteral("dinheiro"));
        putMeio(QStringLiteral("m-cred"), QStringLiteral("Crédito"), QStringLiteral("cartao_credito"),
                QStringLiteral("jurosVendedor"), true);
        putAcesso(QStringLiteral("a-din-") + perfilId, perfilId, QStringLiteral("Dinheiro"));
        putAcesso(QStringLiteral("a-cred-") + perfilId, perfilId, QStringLiteral("Crédito"));
    }

    // The order matters: db is built from dir and clock, so both must come first. Members are
    // destroyed in reverse, so the fixture lets go of the database before the folder is removed.
    QTemporaryDir dir;
    VirtualTime clock;
    std::shared_ptr<AppDatabase> db =
        std::make_shared<AppDatabase>(sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
};

/// The ids of the means, sorted: the reads give no order within a profile.
template <class Meios>
QStringList sortedMeioIds(const Meios &meios) {
    QStringList ids;
    for (const auto &meio : meios) ids << meio.id;
    ids.sort();
    return ids;
}

} // namespace pdv::test
