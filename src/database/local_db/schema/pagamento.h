#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A payment means as the back office defines it: card-terminal integration, instalments and the
/// fiscal payment form it reports as (named by that form's `nome`).
struct MeioPagamentoData {
    QString id;
    QString nome;
    bool tefAtivo = false;
    bool isParcelavel = false;
    QString empresaId;
    /// Who pays the instalment interest: "jurosCliente" or "jurosVendedor".
    QString tipoParcelamento;
    QString formaPagamentoFiscalRef;
    QString dataCriacao;

    bool operator==(const MeioPagamentoData &) const = default;
};

/// The synced payment means; the terminal only reads them.
class MeioPagamentoTable : public sql::Table<MeioPagamentoData, sql::NoCompanion> {
public:
    explicit MeioPagamentoTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A fiscal payment form, keyed by its name, with its code in the fiscal receipt.
struct FormaPagamentoFiscalData {
    QString nome;
    std::optional<QString> codigoFiscal;
    QString dataCriacao;

    bool operator==(const FormaPagamentoFiscalData &) const = default;
};

/// The synced fiscal payment forms; the terminal only reads them. The sync layer keeps an "id" beside
/// them that nothing here reads.
class FormaPagamentoFiscalTable : public sql::Table<FormaPagamentoFiscalData, sql::NoCompanion> {
public:
    explicit FormaPagamentoFiscalTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
