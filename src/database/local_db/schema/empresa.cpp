#include "database/local_db/schema/empresa.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<EmpresaData, sql::NoCompanion>> describeEmpresaTable() {
    sql::TableDescription<EmpresaData, sql::NoCompanion> d;
    using R = EmpresaData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome_fantasia"), QStringLiteral("nomeFantasia"), &R::nomeFantasia);
    d.column(QStringLiteral("razao_social"), QStringLiteral("razaoSocial"), &R::razaoSocial);
    d.column(QStringLiteral("cnpj"), QStringLiteral("cnpj"), &R::cnpj);
    d.column(QStringLiteral("telefone"), QStringLiteral("telefone"), &R::telefone);
    // The back office's own flags: stored, never acted on, so a row that arrives without them still reads.
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).readNullAs = false;
    d.column(QStringLiteral("bloqueado"), QStringLiteral("bloqueado"), &R::bloqueado).readNullAs = false;
    d.column(QStringLiteral("parametro_empresa_id"), QStringLiteral("parametroEmpresaId"), &R::parametroEmpresaId);
    d.fromPeers();
    return d.build(QStringLiteral("empresa"), QStringLiteral("EmpresaData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<EmpresaData, sql::NoCompanion>> empresaDescription() {
    static const auto description = describeEmpresaTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ParametroEmpresaData, sql::NoCompanion>> describeParametroEmpresaTable() {
    sql::TableDescription<ParametroEmpresaData, sql::NoCompanion> d;
    using R = ParametroEmpresaData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("logo_base_64"), QStringLiteral("logoBase64"), &R::logoBase64);
    d.column(QStringLiteral("timezone"), QStringLiteral("timezone"), &R::timezone);
    d.fromPeers();
    return d.build(QStringLiteral("parametro_empresa"), QStringLiteral("ParametroEmpresaData"), QString(), {});
}

std::shared_ptr<const sql::TableDescription<ParametroEmpresaData, sql::NoCompanion>> parametroEmpresaDescription() {
    static const auto description = describeParametroEmpresaTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<TerminalData, sql::NoCompanion>> describeTerminalTable() {
    sql::TableDescription<TerminalData, sql::NoCompanion> d;
    using R = TerminalData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("codigo_interno"), QStringLiteral("codigoInterno"), &R::codigoInterno);
    d.column(QStringLiteral("identificador_fisico"), QStringLiteral("identificadorFisico"), &R::identificadorFisico);
    // Stored, never acted on: a terminal row that arrives without it still reads (as not blocked).
    d.column(QStringLiteral("bloqueado"), QStringLiteral("bloqueado"), &R::bloqueado).readNullAs = false;
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("modelo_dispositivo"), QStringLiteral("modeloDispositivo"), &R::modeloDispositivo);
    d.column(QStringLiteral("versao_apk"), QStringLiteral("versaoApk"), &R::versaoApk);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.fromPeers();
    return d.build(QStringLiteral("terminal"), QStringLiteral("TerminalData"), QString(), {});
}

std::shared_ptr<const sql::TableDescription<TerminalData, sql::NoCompanion>> terminalDescription() {
    static const auto description = describeTerminalTable();
    return description;
}

} // namespace

EmpresaTable::EmpresaTable(sql::Database *database) : Table(database, empresaDescription()) {}

ParametroEmpresaTable::ParametroEmpresaTable(sql::Database *database)
    : Table(database, parametroEmpresaDescription()) {}

TerminalTable::TerminalTable(sql::Database *database) : Table(database, terminalDescription()) {}

} // namespace pdv
