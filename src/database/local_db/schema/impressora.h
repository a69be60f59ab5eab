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

/// The columns of impressora, in column order: a column is its member above and its line here.
template <class Description>
void describeImpressoraColumns(Description &d) {
    using R = ImpressoraData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("codigo_interno"), QStringLiteral("codigoInterno"), &R::codigoInterno);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome).maxLength = 30;
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
}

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

/// The columns of impressora_terminal_map, in column order: a column is its member above and its line here.
template <class Description>
void describeImpressoraTerminalMapColumns(Description &d) {
    using R = ImpressoraTerminalMapData;
    using C = ImpressoraTerminalMapCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId)
        .constraint = QStringLiteral("REFERENCES impressora (id)");
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId).constraint =
        QStringLiteral("REFERENCES terminal (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("modelo"), QStringLiteral("modelo"), &R::modelo, &C::modelo).maxLength = 20;
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo, &C::ativo).asBooleanOnUpload().clientDefault =
        sql::FieldValue(true);
    d.column(QStringLiteral("modo_ficha"), QStringLiteral("modoFicha"), &R::modoFicha, &C::modoFicha).clientDefault =
        sql::FieldValue(false);
    d.column(QStringLiteral("tipo_conexao"), QStringLiteral("tipoConexao"), &R::tipoConexao, &C::tipoConexao)
        .maxLength = 20;
    d.column(QStringLiteral("ip"), QStringLiteral("ip"), &R::ip, &C::ip).maxLength = 20;
    d.column(QStringLiteral("porta"), QStringLiteral("porta"), &R::porta, &C::porta).maxLength = 20;
    d.column(QStringLiteral("nome_impressora_usb"), QStringLiteral("nomeImpressoraUsb"), &R::nomeImpressoraUsb,
             &C::nomeImpressoraUsb);
    d.column(QStringLiteral("imprimir_senha"), QStringLiteral("imprimirSenha"), &R::imprimirSenha, &C::imprimirSenha)
        .asBooleanOnUpload()
        .clientDefault = sql::FieldValue(false);
}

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

/// The columns of produto_impressora_map, in column order: a column is its member above and its line here.
template <class Description>
void describeProdutoImpressoraMapColumns(Description &d) {
    using R = ProdutoImpressoraMapData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId).constraint =
        QStringLiteral("REFERENCES impressora (id)");
    d.column(QStringLiteral("produto_id"), QStringLiteral("produtoId"), &R::produtoId).constraint =
        QStringLiteral("REFERENCES produto (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
}

/// The synced product-to-printer links; the terminal only reads them.
class ProdutoImpressoraMapTable : public sql::Table<ProdutoImpressoraMapData, sql::NoCompanion> {
public:
    explicit ProdutoImpressoraMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
