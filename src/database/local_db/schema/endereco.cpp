#include "database/local_db/schema/endereco.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<EnderecoData, sql::NoCompanion>> describeEnderecoTable() {
    sql::TableDescription<EnderecoData, sql::NoCompanion> d;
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
    d.fromPeers();
    return d.build(QStringLiteral("endereco"), QStringLiteral("EnderecoData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<EnderecoData, sql::NoCompanion>> enderecoDescription() {
    static const auto description = describeEnderecoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<RegiaoData, sql::NoCompanion>> describeRegiaoTable() {
    sql::TableDescription<RegiaoData, sql::NoCompanion> d;
    using R = RegiaoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("cidade"), QStringLiteral("cidade"), &R::cidade);
    d.column(QStringLiteral("estado"), QStringLiteral("estado"), &R::estado);
    d.column(QStringLiteral("codigo_cidade_ibge"), QStringLiteral("codigoCidadeIbge"), &R::codigoCidadeIbge);
    d.column(QStringLiteral("codigo_estado_ibge"), QStringLiteral("codigoEstadoIbge"), &R::codigoEstadoIbge);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.fromPeers();
    return d.build(QStringLiteral("regiao"), QStringLiteral("RegiaoData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<RegiaoData, sql::NoCompanion>> regiaoDescription() {
    static const auto description = describeRegiaoTable();
    return description;
}

} // namespace

EnderecoTable::EnderecoTable(sql::Database *database) : Table(database, enderecoDescription()) {}

RegiaoTable::RegiaoTable(sql::Database *database) : Table(database, regiaoDescription()) {}

} // namespace pdv
