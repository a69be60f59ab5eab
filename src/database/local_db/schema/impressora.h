#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A printer registered for the company.
struct ImpressoraData {
    QString id;
    QString codigoInterno;
    QString nome;
    QString empresaId;
    QString dataAtualizacao;
    QString dataCriacao;

    bool operator==(const ImpressoraData &) const = default;
};

/// The synced printers; the terminal only reads them.
class ImpressoraTable : public sql::Table<ImpressoraData, sql::NoCompanion> {
public:
    explicit ImpressoraTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// How a printer is set up on this terminal: model, connection and printing switches.
struct ImpressoraTerminalMapData {
    QString id;
    QString impressoraId;
    QString terminalId;
    QString empresaId;
    QString modelo;
    bool ativo = false;
    bool modoFicha = false;
    QString tipoConexao;
    QString ip;
    QString porta;
    std::optional<QString> nomeImpressoraUsb;
    bool imprimirSenha = false;

    bool operator==(const ImpressoraTerminalMapData &) const = default;
};

/// The values of an update of impressora_terminal_map; absent values are left out.
struct ImpressoraTerminalMapCompanion {
    sql::Value<QString> id;
    sql::Value<QString> impressoraId;
    sql::Value<QString> terminalId;
    sql::Value<QString> empresaId;
    sql::Value<QString> modelo;
    sql::Value<bool> ativo;
    sql::Value<bool> modoFicha;
    sql::Value<QString> tipoConexao;
    sql::Value<QString> ip;
    sql::Value<QString> porta;
    sql::Value<std::optional<QString>> nomeImpressoraUsb;
    sql::Value<bool> imprimirSenha;
    sql::Value<qint64> rowid;

    bool operator==(const ImpressoraTerminalMapCompanion &) const = default;
};

/// The synced printer settings of the terminal; the terminal updates them from its printer screen.
class ImpressoraTerminalMapTable : public sql::Table<ImpressoraTerminalMapData, ImpressoraTerminalMapCompanion> {
public:
    explicit ImpressoraTerminalMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A link saying that a printer prints a product.
struct ProdutoImpressoraMapData {
    QString id;
    QString impressoraId;
    QString produtoId;
    QString empresaId;

    bool operator==(const ProdutoImpressoraMapData &) const = default;
};

/// The synced product-to-printer links; the terminal only reads them.
class ProdutoImpressoraMapTable : public sql::Table<ProdutoImpressoraMapData, sql::NoCompanion> {
public:
    explicit ProdutoImpressoraMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
