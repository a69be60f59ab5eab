#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A client's address; its city and state come from its region.
struct EnderecoData {
    QString id;
    QString rua;
    QString cep;
    /// Text: "S/N" and "12-A" are numbers too.
    QString numero;
    std::optional<QString> bairro;
    std::optional<QString> complemento;
    std::optional<QString> referencia;
    QString regiaoId;
    QString empresaId;
    QString dataCriacao;
    QString dataAtualizacao;

    bool operator==(const EnderecoData &) const = default;
};

/// The synced addresses; the terminal only reads them, joined to their clients.
class EnderecoTable : public sql::Table<EnderecoData, sql::NoCompanion> {
public:
    explicit EnderecoTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A region: a city and its state, with their IBGE codes.
struct RegiaoData {
    QString id;
    std::optional<QString> cidade;
    std::optional<QString> estado;
    std::optional<QString> codigoCidadeIbge;
    std::optional<QString> codigoEstadoIbge;
    QString empresaId;
    QString dataCriacao;
    QString dataAtualizacao;

    bool operator==(const RegiaoData &) const = default;
};

/// The synced regions; the terminal only reads them, joined to the addresses.
class RegiaoTable : public sql::Table<RegiaoData, sql::NoCompanion> {
public:
    explicit RegiaoTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
