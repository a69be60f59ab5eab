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

/// The synced terminal row; the terminal only reads it.
class TerminalTable : public sql::Table<TerminalData, sql::NoCompanion> {
public:
    explicit TerminalTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
