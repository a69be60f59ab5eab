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

/// The columns of endereco, in column order: a column is its member above and its line here.
template <class Description>
void describeEnderecoColumns(Description &d) {
    using R = EnderecoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("rua"), QStringLiteral("rua"), &R::rua);
    d.column(QStringLiteral("cep"), QStringLiteral("cep"), &R::cep);
    d.column(QStringLiteral("numero"), QStringLiteral("numero"), &R::numero);
    d.column(QStringLiteral("bairro"), QStringLiteral("bairro"), &R::bairro);
    d.column(QStringLiteral("complemento"), QStringLiteral("complemento"), &R::complemento);
    d.column(QStringLiteral("referencia"), QStringLiteral("referencia"), &R::referencia);
    d.column(QStringLiteral("regiao_id"), QStringLiteral("regiaoId"), &R::regiaoId).constraint =
        QStringLiteral("REFERENCES regiao (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
}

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

/// The columns of regiao, in column order: a column is its member above and its line here.
template <class Description>
void describeRegiaoColumns(Description &d) {
    using R = RegiaoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("cidade"), QStringLiteral("cidade"), &R::cidade);
    d.column(QStringLiteral("estado"), QStringLiteral("estado"), &R::estado);
    d.column(QStringLiteral("codigo_cidade_ibge"), QStringLiteral("codigoCidadeIbge"), &R::codigoCidadeIbge);
    d.column(QStringLiteral("codigo_estado_ibge"), QStringLiteral("codigoEstadoIbge"), &R::codigoEstadoIbge);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
}

/// The synced regions; the terminal only reads them, joined to the addresses.
class RegiaoTable : public sql::Table<RegiaoData, sql::NoCompanion> {
public:
    explicit RegiaoTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
