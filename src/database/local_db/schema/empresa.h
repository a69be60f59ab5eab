#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// The company the terminal belongs to.
struct EmpresaData {
    QString id;
    QString nomeFantasia;
    QString razaoSocial;
    QString cnpj;
    std::optional<QString> telefone;
    bool ativo = false;
    bool bloqueado = false;
    std::optional<qint64> parametroEmpresaId;

    bool operator==(const EmpresaData &) const = default;
};

/// The columns of empresa, in column order: a column is its member above and its line here.
template <class Description>
void describeEmpresaColumns(Description &d) {
    using R = EmpresaData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome_fantasia"), QStringLiteral("nomeFantasia"), &R::nomeFantasia);
    d.column(QStringLiteral("razao_social"), QStringLiteral("razaoSocial"), &R::razaoSocial);
    d.column(QStringLiteral("cnpj"), QStringLiteral("cnpj"), &R::cnpj);
    d.column(QStringLiteral("telefone"), QStringLiteral("telefone"), &R::telefone);
    // The back office's own flags: stored, never acted on, so a row that arrives without them still reads.
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload().readNullAs = false;
    d.column(QStringLiteral("bloqueado"), QStringLiteral("bloqueado"), &R::bloqueado).readNullAs = false;
    d.column(QStringLiteral("parametro_empresa_id"), QStringLiteral("parametroEmpresaId"), &R::parametroEmpresaId);
}

/// The synced company row; the terminal only reads it.
class EmpresaTable : public sql::Table<EmpresaData, sql::NoCompanion> {
public:
    explicit EmpresaTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// The company's parameters: logo and time zone, under an integer id.
struct ParametroEmpresaData {
    qint64 id = 0;
    std::optional<QString> logoBase64;
    std::optional<QString> timezone;

    bool operator==(const ParametroEmpresaData &) const = default;
};

/// The columns of parametro_empresa, in column order: a column is its member above and its line here.
template <class Description>
void describeParametroEmpresaColumns(Description &d) {
    using R = ParametroEmpresaData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("logo_base_64"), QStringLiteral("logoBase64"), &R::logoBase64);
    d.column(QStringLiteral("timezone"), QStringLiteral("timezone"), &R::timezone);
}

/// The synced company parameters; the terminal only reads them.
class ParametroEmpresaTable : public sql::Table<ParametroEmpresaData, sql::NoCompanion> {
public:
    explicit ParametroEmpresaTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// This terminal as the back office registered it.
struct TerminalData {
    QString id;
    QString nome;
    QString codigoInterno;
    std::optional<QString> identificadorFisico;
    bool bloqueado = false;
    QString empresaId;
    QString modeloDispositivo;
    QString versaoApk;
    QString dataCriacao;

    bool operator==(const TerminalData &) const = default;
};

/// The columns of terminal, in column order: a column is its member above and its line here.
template <class Description>
void describeTerminalColumns(Description &d) {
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
}

/// The synced terminal row; the terminal only reads it.
class TerminalTable : public sql::Table<TerminalData, sql::NoCompanion> {
public:
    explicit TerminalTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
