#include "database/local_db/schema/impressora.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ImpressoraData, sql::NoCompanion>> describeImpressoraTable() {
    sql::TableDescription<ImpressoraData, sql::NoCompanion> d;
    using R = ImpressoraData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("codigo_interno"), QStringLiteral("codigoInterno"), &R::codigoInterno);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome).maxLength = 30;
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.fromPeers();
    return d.build(QStringLiteral("impressora"), QStringLiteral("ImpressoraData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ImpressoraData, sql::NoCompanion>> impressoraDescription() {
    static const auto description = describeImpressoraTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ImpressoraTerminalMapData, ImpressoraTerminalMapCompanion>>
describeImpressoraTerminalMapTable() {
    sql::TableDescription<ImpressoraTerminalMapData, ImpressoraTerminalMapCompanion> d;
    using R = ImpressoraTerminalMapData;
    using C = ImpressoraTerminalMapCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId)
        .constraint = QStringLiteral("REFERENCES impressora (id)");
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId).constraint =
        QStringLiteral("REFERENCES terminal (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("modelo"), QStringLiteral("modelo"), &R::modelo, &C::modelo).maxLength = 20;
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo, &C::ativo).clientDefault =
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
        .clientDefault = sql::FieldValue(false);
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("impressora_terminal_map"), QStringLiteral("ImpressoraTerminalMapData"),
                   QStringLiteral("ImpressoraTerminalMapCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ImpressoraTerminalMapData, ImpressoraTerminalMapCompanion>>
impressoraTerminalMapDescription() {
    static const auto description = describeImpressoraTerminalMapTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ProdutoImpressoraMapData, sql::NoCompanion>>
describeProdutoImpressoraMapTable() {
    sql::TableDescription<ProdutoImpressoraMapData, sql::NoCompanion> d;
    using R = ProdutoImpressoraMapData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId).constraint =
        QStringLiteral("REFERENCES impressora (id)");
    d.column(QStringLiteral("produto_id"), QStringLiteral("produtoId"), &R::produtoId).constraint =
        QStringLiteral("REFERENCES produto (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.fromPeers();
    return d.build(QStringLiteral("produto_impressora_map"), QStringLiteral("ProdutoImpressoraMapData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ProdutoImpressoraMapData, sql::NoCompanion>>
produtoImpressoraMapDescription() {
    static const auto description = describeProdutoImpressoraMapTable();
    return description;
}

} // namespace

ImpressoraTable::ImpressoraTable(sql::Database *database) : Table(database, impressoraDescription()) {}

ImpressoraTerminalMapTable::ImpressoraTerminalMapTable(sql::Database *database)
    : Table(database, impressoraTerminalMapDescription()) {}

ProdutoImpressoraMapTable::ProdutoImpressoraMapTable(sql::Database *database)
    : Table(database, produtoImpressoraMapDescription()) {}

} // namespace pdv
