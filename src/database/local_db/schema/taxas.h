#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A fee of the company: a percentage or a fixed amount, as `tipo` says ("percentual" or "fixo").
struct TaxaData {
    QString id;
    QString empresaId;
    QString nome;
    double valor = 0.0;
    QString tipo;
    bool ativo = false;
    bool tributado = false;
    std::optional<QString> ncm;
    QString dataCriacao;
    QString dataAtualizacao;
    std::optional<QString> dataExclusao;

    bool operator==(const TaxaData &) const = default;
};

/// The synced fees; the terminal only reads them.
class TaxaTable : public sql::Table<TaxaData, sql::NoCompanion> {
public:
    explicit TaxaTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// How one fee applies on one terminal.
struct TaxaTerminalData {
    QString id;
    QString taxaId;
    QString terminalId;
    QString empresaId;
    bool ativo = false;
    /// Launched on a sale by itself.
    bool automatico = false;
    /// Offered on table sales.
    bool mesa = false;
    /// Offered on counter sales.
    bool balcao = false;

    bool operator==(const TaxaTerminalData &) const = default;
};

/// The synced fee settings of the terminals; the terminal only reads them.
class TaxaTerminalTable : public sql::Table<TaxaTerminalData, sql::NoCompanion> {
public:
    explicit TaxaTerminalTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
