/*
 * Serves minimal table descriptions by name from a map that is filled on the first lookup and then
 * kept unchanged. Each entry has one text column, id, which is also its key.
 */
#include "database/local_db/schema/synced_stand_ins.h"

#include "shared/errors/errors.h"

#include <map>

namespace pdv {

namespace {

// The same id definition is given twice in effect: as the only column and, by its name, as the
// key, so the two names must agree.
sql::TableInfo standIn(const QString &name, sql::ColumnKind idKind) {
    sql::ColumnDef id;
    id.sqlName = QStringLiteral("id");
    id.fieldName = QStringLiteral("id");
    id.kind = idKind;
    return sql::TableInfo(name, QString(), QString(), {id}, {QStringLiteral("id")});
}

std::map<QString, sql::TableInfo> makeStandIns() {
    std::map<QString, sql::TableInfo> tables;
    const char *const textKeyed[] = {"regiao",
                                     "endereco",
                                     "cliente",
                                     "perfil_pdv",
                                     "forma_pagamento_fiscal",
                                     "meio_pagamento",
                                     "perfil_pdv_acesso_meios_pagamento_map",
                                     "usuario_pdv",
                                     "grupo_complementos",
                                     "complemento_grupo_complementos_map",
                                     "produto_grupo_complemento_map",
                                     "taxa",
                                     "taxa_terminal"};
    for (const char *name : textKeyed) {
        // The name serves both as map key and as SQL table name, so a lookup must use the exact
        // SQL name.
        const QString table = QString::fromLatin1(name);
        tables.emplace(table, standIn(table, sql::ColumnKind::Text));
    }
    return tables;
}

} // namespace

const sql::TableInfo &syncedStandIn(const QString &name) {
    static const std::map<QString, sql::TableInfo> tables = makeStandIns();
    const auto it = tables.find(name);
    // Matching is case-sensitive: "taxa" is found, while "Taxa" ends here with an InternalError
    // instead of an empty description.
    if (it == tables.end()) throw InternalError(QStringLiteral("Tabela desconhecida: %1").arg(name));
    return it->second;
}

} // namespace pdv
