// Opening a shared table: its 60-line document (complements, notes, two fees, two payments) read from the
// server's text and rebuilt as rows over a real local database, beside the bare platform doing the same
// work (the JSON parsed by the library alone; the five registry reads through plain statements).
#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

namespace {

/// The server side is not measured here: the document is handed in.
class DocumentoPronto final : public pdv::RemoteVendaHandler {
public:
    // The overrides exist so the repository can be built without a server. Each coroutine finishes
    // at once with nothing, an empty list or nullopt, and the benchmarks here pass their document
    // straight to toVendaRow.
    QCoro::Task<> saveNewVendaMesa(QString, int, pdv::MesaResumidaRequest, QString, pdv::VendaFromApiEntity) override { co_return; }
    QCoro::Task<> updateVendaMesa(pdv::VendaFromApiEntity, pdv::MesaResumidaRequest) override { co_return; }
    QCoro::Task<std::vector<pdv::MesaResumidaResponse>> getAllMesasResumidas() override { co_return {}; }
    QCoro::Task<std::optional<pdv::VendaFromApiEntity>> getVendaMesaById(QString) override { co_return std::nullopt; }
    QCoro::Task<> deleteVendaMesaById(QString) override { co_return; }
    QCoro::Task<std::optional<pdv::VendaFromApiEntity>> getVendaByTefIdentifier(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<pdv::VendaFromApiEntity>> getLastVendaWithTefPayment(QString) override { co_return std::nullopt; }
    QCoro::Task<> confirmTefPayment(pdv::ConfirmTefPayment) override { co_return; }
};

/// The golden shared sale grown to 60 lines, half of them with two complements and a note.
std::string documento60Linhas() {
    // The data directory is a string literal supplied as a macro at build time and joined to the
    // path by the preprocessor, so the file is found whatever the working directory is, provided
    // that macro holds an absolute path.
    QFile file(QStringLiteral(PDV_BENCH_DATA_DIR "/mesa/venda_compartilhada.json"));
    // A file that cannot be opened gives empty text instead of a sale. The benchmarks need the
    // real document, so it has to be present under the data directory.
    if (!file.open(QIODevice::ReadOnly)) return {};
    pdv::Json doc = pdv::Json::parse(file.readAll().toStdString());
    // A copy, not a reference: the models must stay intact while the new lines are built, and the
    // array they came from is replaced at the end. At least two model lines are expected.
    const pdv::Json modelos = doc["produtosLancados"];
    pdv::Json linhas = pdv::Json::array();
    for (int i = 0; i < 60; ++i) {
        // Even lines copy model 0 and odd lines copy model 1, which gives thirty of each. Working
        // on a copy keeps the edits below out of the next line made from the same model.
        pdv::Json linha = modelos[size_t(i % 2)];
        // Ids run from pl-0 to pl-59, so no two of the sixty lines share one although they come
        // from two models.
        const std::string id = "pl-" + std::to_string(i);
        linha["id"] = id;
        for (pdv::Json &c : linha["complementos"]) {
            c["id"] = id + "-" + c["id"].get<std::string>();
            c["produtoLancadoId"] = id;
        }
        // The suffix is fixed, so note ids stay distinct as long as a model line has at most one
        // note.
        for (pdv::Json &o : linha["observacoesLancadas"]) {
            o["id"] = id + "-obs";
            o["produtoLancadoId"] = id;
        }
        linhas.push_back(std::move(linha));
    }
    doc["produtosLancados"] = std::move(linhas);
    // Turned back into text because the benchmarks time the parsing too.
    return doc.dump();
}

// Holds everything both benchmarks share: a database file in a temporary directory, the rows the
// sale refers to, the repository under measurement and the document text. Members are initialised
// in declaration order before the constructor body runs, so clock and dir are ready when the
// database is opened.
struct CompartilhadaBenchDb {
    CompartilhadaBenchDb() {
        db = std::make_shared<pdv::AppDatabase>(pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
        auto &c = db->connection();
        // All the rows are seeded in one transaction, parents before the rows that refer to them:
        // profile before users, group before products, fiscal form before payment methods.
        c.transaction([&] {
            c.execute(QStringLiteral("INSERT INTO perfil_pdv (id, role, cancelar_venda, cancelar_produto, "
                                     "aplicar_desconto_produto, aplicar_desconto_venda, aplicar_acrescimo_produto, "
                                     "aplicar_acrescimo_venda, remover_produto_lancado, remover_pagamento, "
                                     "reimprimir, acesso_visao_geral, acesso_historico, acesso_mesa, acesso_balcao, "
                                     "acesso_configuracoes, crud_cardapio, crud_usuario, crud_cliente, "
                                     "encerrar_caixa, lancar_taxa, remover_taxa, empresa_id, data_criacao, "
                                     "data_atualizacao) VALUES ('p1', 'Caixa', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
                                     "1, 1, 1, 1, 1, 1, 1, 'e1', 'x', 'x')"));
            // The three operators share profile p1. Their ids are repeated in the platform
            // benchmark's first read, so a change here has to be made there too.
            for (const char *id : {"u-ana", "u-bia", "u-gerente"}) {
                c.execute(QStringLiteral("INSERT INTO usuario_pdv (id, nome, ativo, password, perfil_pdv_id, empresa_id, "
                                         "data_criacao, data_atualizacao) VALUES (?, 'Operador', 1, 's', 'p1', 'e1', 'x', 'x')"),
                          {QString::fromLatin1(id)});
            }
            c.execute(QStringLiteral("INSERT INTO grupo_produtos (id, nome, ativo, ordem, cor_hex, icon_name, "
                                     "ativo_local, empresa_id, data_criacao, data_atualizacao) VALUES ('g1', 'G', 1, "
                                     "0, '#000000', 'x', 1, 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
            for (const char *id : {"prod-burguer", "prod-refri"}) {
                // Both products belong to group g1, which the platform benchmark reaches with an
                // inner join; without the group they would drop out of its result.
                c.execute(QStringLiteral("INSERT INTO produto (id, nome, ativo, codigo_produto, valor, ordem, "
                                         "unidade_medida, ativo_local, incide_taxa, permite_desconto, permite_acrescimo, "
                                         "favorito, abre_complementos, empresa_id, grupo_produtos_id, data_criacao, "
                                         "data_atualizacao) VALUES (?, 'Produto', 1, 1, 10, 0, 'UN', 1, 1, 1, 1, 0, "
                                         "0, 'e1', 'g1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"),
                          {QString::fromLatin1(id)});
            }
            for (const char *id : {"comp-bacon", "comp-sem-sal"}) {
                c.execute(QStringLiteral("INSERT INTO complemento_produto (id, nome, valor, tipo_impacto_preco, ativo, "
                                         "empresa_id, data_criacao, data_atualizacao) VALUES (?, 'Comp', 3, 'aumenta', 1, "
                                         "'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"),
                          {QString::fromLatin1(id)});
            }
            // Payment methods refer to this row by its name, not by an id, so the text must match
            // the forma_pagamento_fiscal_ref value inserted below.
            c.execute(QStringLiteral("INSERT INTO forma_pagamento_fiscal (nome, data_criacao) VALUES ('dinheiro', 'x')"));
            for (const char *id : {"meio-dinheiro", "meio-credito"}) {
                c.execute(QStringLiteral("INSERT INTO meio_pagamento (id, nome, tef_ativo, is_parcelavel, empresa_id, "
                                         "tipo_parcelamento, forma_pagamento_fiscal_ref, data_criacao) VALUES (?, "
                                         "'Meio', 0, 0, 'e1', 'jurosCliente', 'dinheiro', 'x')"),
                          {QString::fromLatin1(id)});
            }
        });
        // One people repository serves both the sale repository and the payment repository.
        auto pessoas = std::make_shared<pdv::PessoasDbRepository>(db);
        repo = std::make_shared<pdv::VendaApiRepository>(pessoas, std::make_shared<pdv::ClientesDbRepository>(db),
                                                         std::make_shared<pdv::CardapioDbRepository>(db),
                                                         std::make_shared<pdv::PagamentoDbRepository>(db, pessoas),
                                                         std::make_shared<DocumentoPronto>());
    }

    pdv::SystemClock clock;
    // Destruction runs in reverse order: the repository and the database let go first, and only
    // then does the directory remove the file. Moving dir below db would delete the file while it
    // is still open.
    QTemporaryDir dir;
    std::shared_ptr<pdv::AppDatabase> db;
    std::shared_ptr<pdv::VendaApiRepository> repo;
    std::string texto = documento60Linhas();
};

// Built on the first call and kept until the process ends. Both benchmarks call it before their
// loop, so neither the seeding nor the document's construction is timed, and repeated runs reuse
// the same data.
CompartilhadaBenchDb &compartilhadaDb() {
    static CompartilhadaBenchDb instance;
    return instance;
}

// Times the whole path from text to rows: parsing, building the API entity, then toVendaRow, which
// looks up the registry rows in the local database.
void BM_VendaCompartilhadaAbrir60Linhas(benchmark::State &state) {
    auto &b = compartilhadaDb();
    for (auto _ : state) {
        // Parsed again on each pass because the entity is moved into toVendaRow below and cannot
        // be used a second time.
        pdv::VendaFromApiEntity venda = pdv::VendaFromApiEntity::fromJson(pdv::parseOutsideJson(b.texto));
        // waitFor blocks until the coroutine has finished, so the time covers all the work it
        // awaits and not just its start.
        const pdv::VendaRow row = QCoro::waitFor(b.repo->toVendaRow(std::move(venda)));
        benchmark::DoNotOptimize(row.produtosLancados.size());
    }
}
BENCHMARK(BM_VendaCompartilhadaAbrir60Linhas)->Unit(benchmark::kMillisecond);

// The floor to compare against: the same text parsed and the same registry tables read, with no
// entities built and no rows assembled. It uses the same connection as the repository, so both
// work on the same file with the same settings.
void BM_VendaCompartilhadaAbrir60LinhasPlataforma(benchmark::State &state) {
    auto &b = compartilhadaDb();
    auto &c = b.db->connection();
    // Each statement is paired with its ids, and the number of question marks must equal the
    // number of ids. The constructor inserts no cliente row, so that read can cost a lookup and
    // return nothing.
    const std::vector<std::pair<QString, QStringList>> leituras = {
        {QStringLiteral("SELECT * FROM usuario_pdv u JOIN perfil_pdv p ON p.id = u.perfil_pdv_id WHERE u.id IN (?, ?, ?)"),
         {QStringLiteral("u-ana"), QStringLiteral("u-bia"), QStringLiteral("u-gerente")}},
        {QStringLiteral("SELECT * FROM cliente WHERE id = ?"), {QStringLiteral("cli-1")}},
        {QStringLiteral("SELECT * FROM produto p JOIN grupo_produtos g ON g.id = p.grupo_produtos_id WHERE p.id IN (?, ?)"),
         {QStringLiteral("prod-burguer"), QStringLiteral("prod-refri")}},
        {QStringLiteral("SELECT * FROM complemento_produto WHERE id IN (?, ?)"), {QStringLiteral("comp-bacon"), QStringLiteral("comp-sem-sal")}},
        {QStringLiteral("SELECT * FROM meio_pagamento m LEFT JOIN forma_pagamento_fiscal f ON f.nome = "
                        "m.forma_pagamento_fiscal_ref WHERE m.id IN (?, ?)"),
         {QStringLiteral("meio-dinheiro"), QStringLiteral("meio-credito")}},
    };
    for (auto _ : state) {
        const pdv::Json json = pdv::Json::parse(b.texto);
        // Adds up document lines and rows read so that every result is used. With the seeded data
        // this gives 60 lines + 3 users + 2 products + 2 complements + 2 payment methods = 69,
        // plus a client row if one exists.
        size_t linhas = json["produtosLancados"].size();
        for (const auto &[sql, ids] : leituras) {
            pdv::sql::SqlParams params;
            // Parameters are positional, so the ids are pushed in the order of the placeholders.
            for (const QString &id : ids) params.push_back(id);
            linhas += c.select(sql, params).size();
        }
        benchmark::DoNotOptimize(linhas);
    }
}
BENCHMARK(BM_VendaCompartilhadaAbrir60LinhasPlataforma)->Unit(benchmark::kMillisecond);

} // namespace
