// What an operator waits on over a database of 100,000 stored sales: opening and storing a 60-line table,
// and a page of the sales history with and without a date range, and with a search.
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"
#include "shared/helpers/persisted_app_state.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

namespace {

constexpr int kVendasGeradas = 100'000;

class BenchSession final : public pdv::PersistedAppState {
public:
    [[nodiscard]] QString authToken() const override { return {}; }
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

/// One database for every benchmark here: 100,000 closed sales over about a year, two lines and a payment
/// each, and the registry rows they name.
struct VendaBenchDb {
    VendaBenchDb() {
        pdv::installPersistedAppState(&session);
        db = std::make_shared<pdv::AppDatabase>(pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))),
                                                clock);
        auto &c = db->connection();
        c.transaction([&] {
            c.execute(QStringLiteral("INSERT INTO forma_pagamento_fiscal (nome, data_criacao) VALUES ('dinheiro', 'x')"));
            c.execute(QStringLiteral("INSERT INTO meio_pagamento (id, nome, tef_ativo, is_parcelavel, empresa_id, "
                                     "tipo_parcelamento, forma_pagamento_fiscal_ref, data_criacao) VALUES ('m1', "
                                     "'Dinheiro', 0, 0, 'e1', 'jurosCliente', 'dinheiro', 'x')"));
            c.execute(QStringLiteral("INSERT INTO perfil_pdv (id, role, cancelar_venda, cancelar_produto, "
                                     "aplicar_desconto_produto, aplicar_desconto_venda, aplicar_acrescimo_produto, "
                                     "aplicar_acrescimo_venda, remover_produto_lancado, remover_pagamento, "
                                     "reimprimir, acesso_visao_geral, acesso_historico, acesso_mesa, acesso_balcao, "
                                     "acesso_configuracoes, crud_cardapio, crud_usuario, crud_cliente, "
                                     "encerrar_caixa, lancar_taxa, remover_taxa, empresa_id, data_criacao, "
                                     "data_atualizacao) VALUES ('p1', 'Caixa', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
                                     "1, 1, 1, 1, 1, 1, 1, 'e1', 'x', 'x')"));
            c.execute(QStringLiteral("INSERT INTO usuario_pdv (id, nome, ativo, password, perfil_pdv_id, empresa_id, "
                                     "data_criacao, data_atualizacao) VALUES ('u1', 'Operador', 1, 's', 'p1', 'e1', "
                                     "'x', 'x')"));
            c.execute(QStringLiteral("INSERT INTO grupo_produtos (id, nome, ativo, ordem, cor_hex, icon_name, "
                                     "ativo_local, empresa_id, data_criacao, data_atualizacao) VALUES ('g1', 'G', 1, "
                                     "0, '#000000', 'x', 1, 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
            c.execute(QStringLiteral("INSERT INTO produto (id, nome, ativo, codigo_produto, valor, ordem, "
                                     "unidade_medida, ativo_local, incide_taxa, permite_desconto, permite_acrescimo, "
                                     "favorito, abre_complementos, empresa_id, grupo_produtos_id, data_criacao, "
                                     "data_atualizacao) VALUES ('prod-1', 'Produto', 1, 1, 10, 0, 'UN', 1, 1, 1, 1, 0, "
                                     "0, 'e1', 'g1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
            const QDateTime inicio(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
            for (int i = 0; i < kVendasGeradas; ++i) {
                const QString id = QStringLiteral("v%1").arg(i);
                const QString quando = inicio.addSecs(qint64(i) * 300).toString(Qt::ISODateWithMs);
                c.execute(QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, "
                                         "venda_compartilhada, empresa_id, terminal_id, valor_final, total_desconto, "
                                         "total_acrescimo, data_criacao, data_ultima_modificacao, "
                                         "data_ultimo_produto_lancado, data_finalizacao, data_cancelamento, "
                                         "ultimo_responsavel_id, aberto_por_id) VALUES (?, ?, ?, 'balcao', 0, 'e1', "
                                         "'t1', 20, 0, 0, ?, ?, ?, ?, ?, 'u1', 'u1')"),
                          {id, i + 1, QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')), quando, quando, quando,
                           i % 10 == 0 ? pdv::sql::SqlValue() : pdv::sql::SqlValue(quando),
                           i % 10 == 0 ? pdv::sql::SqlValue(quando) : pdv::sql::SqlValue()});
                for (int l = 0; l < 2; ++l) {
                    c.execute(QStringLiteral("INSERT INTO produto_lancado (id, quantidade, valor_unitario, valor_final, "
                                             "empresa_id, terminal_id, removido, incidiu_taxa, data_lancamento, "
                                             "produto_id, nome_produto, venda_id, lancado_por_id) VALUES (?, 1, 10, "
                                             "10, 'e1', 't1', 0, 1, ?, 'prod-1', 'Produto', ?, 'u1')"),
                              {id + QStringLiteral("-l%1").arg(l), quando, id});
                }
                c.execute(QStringLiteral("INSERT INTO pagamento (id, valor, cancelado, empresa_id, terminal_id, "
                                         "is_tef_used, data_criacao, venda_id, realizado_por_id, meio_pagamento_id) "
                                         "VALUES (?, 20, 0, 'e1', 't1', 0, ?, ?, 'u1', 'm1')"),
                          {id + QStringLiteral("-p"), quando, id});
            }
        });
        auto pessoas = std::make_shared<pdv::PessoasDbRepository>(db);
        repo = std::make_shared<pdv::VendaDbRepository>(
            QStringLiteral("e1"), db, pessoas, std::make_shared<pdv::ClientesDbRepository>(db),
            std::make_shared<pdv::PagamentoDbRepository>(db, pessoas), [] { return QStringLiteral("t1"); });
    }

    BenchSession session;
    pdv::SystemClock clock;
    QTemporaryDir dir;
    std::shared_ptr<pdv::AppDatabase> db;
    std::shared_ptr<pdv::VendaDbRepository> repo;
};

VendaBenchDb &benchDb() {
    static VendaBenchDb instance;
    return instance;
}

/// A table with 60 lines, stored once.
pdv::VendaPtr mesa60(VendaBenchDb &b) {
    static pdv::VendaPtr venda = [&b] {
        pdv::UsuarioPdvEntity usuario;
        usuario.id = QStringLiteral("u1");
        pdv::ProdutoEntity produto;
        produto.id = QStringLiteral("prod-1");
        produto.nome = QStringLiteral("Produto");
        produto.valor = 10;
        pdv::VendaPtr v = std::make_shared<pdv::VendaMesaEntity>(pdv::VendaMesaEntity::create(
            b.clock, false, QStringLiteral("12"), {}, pdv::RegistroPagamentosEntity::create({}), usuario));
        for (int i = 0; i < 60; ++i) {
            v = v->addProduto(b.clock, pdv::ProdutoLancadoEntity::create(b.clock, usuario, produto));
        }
        (void)QCoro::waitFor(b.repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"), v));
        return v;
    }();
    return venda;
}

void BM_VendaAbrirMesa60Linhas(benchmark::State &state) {
    auto &b = benchDb();
    const pdv::VendaPtr venda = mesa60(b);
    for (auto _ : state) {
        const auto row = QCoro::waitFor(b.repo->getVendaById(venda->id()));
        benchmark::DoNotOptimize(row->produtosLancados.size());
    }
}
BENCHMARK(BM_VendaAbrirMesa60Linhas)->Unit(benchmark::kMillisecond);

void BM_VendaGuardarMesa60Linhas(benchmark::State &state) {
    auto &b = benchDb();
    const auto venda = std::dynamic_pointer_cast<const pdv::VendaMesaEntity>(mesa60(b));
    // A stored table carries its number (0 while open): the update refuses a sale without one.
    const pdv::VendaPtr numerada =
        std::make_shared<pdv::VendaMesaEntity>(venda->copyWith(b.clock, {.numeroVenda = 0}));
    for (auto _ : state) {
        const auto row = QCoro::waitFor(b.repo->updateVenda(numerada));
        benchmark::DoNotOptimize(row->produtosLancados.size());
    }
}
BENCHMARK(BM_VendaGuardarMesa60Linhas)->Unit(benchmark::kMillisecond);

void historico(benchmark::State &state, pdv::VendaFilters filters, QString busca) {
    auto &b = benchDb();
    for (auto _ : state) {
        const auto page = QCoro::waitFor(b.repo->findManyVendas(filters, pdv::PaginationParams{0, 10, busca}));
        benchmark::DoNotOptimize(page.result.items.size());
    }
}

void BM_VendaHistoricoPagina(benchmark::State &state) { historico(state, {}, {}); }
BENCHMARK(BM_VendaHistoricoPagina)->Unit(benchmark::kMillisecond);

void BM_VendaHistoricoPaginaDoDia(benchmark::State &state) {
    pdv::VendaFilters filters;
    filters.dataInicio = QDateTime(QDate(2025, 9, 1), QTime(0, 0), Qt::LocalTime);
    filters.dataFim = QDateTime(QDate(2025, 9, 1), QTime(23, 59, 59, 999), Qt::LocalTime);
    historico(state, filters, {});
}
BENCHMARK(BM_VendaHistoricoPaginaDoDia)->Unit(benchmark::kMillisecond);

void BM_VendaHistoricoBusca(benchmark::State &state) { historico(state, {}, QStringLiteral("1234")); }
BENCHMARK(BM_VendaHistoricoBusca)->Unit(benchmark::kMillisecond);

} // namespace
