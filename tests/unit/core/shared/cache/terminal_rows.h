/*
 * Inserts rows with direct SQL, filling the columns a test does not choose with fixed values. The
 * helpers do not check that the ids match each other.
 */
#pragma once

#include "shared/sql/connection.h"

#include <optional>

namespace pdv::test {

/// The rows a synced terminal holds: its own registration, its company and its preferences.
inline void putTerminal(sql::Connection &c, const QString &id, const QString &codigo) {
    // The company id stored here is the fixed e-linha. It does not follow the id given to
    // putEmpresa, so code that took the company from this row would show a different id.
    c.execute(QStringLiteral("INSERT INTO terminal (id, nome, codigo_interno, bloqueado, empresa_id, "
                             "modelo_dispositivo, versao_apk, data_criacao) VALUES (?, 'Caixa', ?, 0, 'e-linha', "
                             "'Desktop', '1.0.0', '2026-01-01T10:00:00Z')"),
              {id, codigo});
}

inline void putEmpresa(sql::Connection &c, const QString &id, const QString &nomeFantasia) {
    c.execute(QStringLiteral("INSERT INTO empresa (id, nome_fantasia, razao_social, cnpj, ativo, bloqueado) "
                             "VALUES (?, ?, 'Restaurante Ltda', '12345678000195', 1, 0)"),
              {id, nomeFantasia});
}

// The row belongs to terminal t1 and company e1, whatever ids the other rows were given. An absent
// leitorHabilitado is stored as NULL, not as 0.
inline void putPreferencias(sql::Connection &c, bool compartilharMesas, bool fiscalAtivo,
                            std::optional<bool> leitorHabilitado) {
    c.execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, compartilhar_mesas, "
                             "fiscal_ativo, leitor_habilitado, senha_numero_min, senha_numero_max, "
                             "senha_proximo_numero) VALUES ('p1', 't1', 'e1', ?, ?, ?, 1, 1000, 1)"),
              {int(compartilharMesas), int(fiscalAtivo),
               leitorHabilitado ? sql::SqlValue(int(*leitorHabilitado)) : sql::SqlValue()});
}

} // namespace pdv::test
