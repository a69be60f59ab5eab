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

/// The columns of taxa, in column order: a column is its member above and its line here.
template <class Description>
void describeTaxaColumns(Description &d) {
    using R = TaxaData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("valor"), QStringLiteral("valor"), &R::valor);
    d.column(QStringLiteral("tipo"), QStringLiteral("tipo"), &R::tipo);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload();
    d.column(QStringLiteral("tributado"), QStringLiteral("tributado"), &R::tributado);
    d.column(QStringLiteral("ncm"), QStringLiteral("ncm"), &R::ncm);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
}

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

/// The columns of taxa_terminal, in column order: a column is its member above and its line here.
template <class Description>
void describeTaxaTerminalColumns(Description &d) {
    using R = TaxaTerminalData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("taxa_id"), QStringLiteral("taxaId"), &R::taxaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload();
    d.column(QStringLiteral("automatico"), QStringLiteral("automatico"), &R::automatico);
    d.column(QStringLiteral("mesa"), QStringLiteral("mesa"), &R::mesa);
    d.column(QStringLiteral("balcao"), QStringLiteral("balcao"), &R::balcao);
}

/// The synced fee settings of the terminals; the terminal only reads them.
class TaxaTerminalTable : public sql::Table<TaxaTerminalData, sql::NoCompanion> {
public:
    explicit TaxaTerminalTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
