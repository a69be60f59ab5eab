// The checks an operator waits on at the password prompt and when a stored sale is rebuilt: finding the
// user by the typed password (every stored password compared), and reading the users of a sale's lines
// and payments by id.
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

namespace {

/// `usuarios` users spread over 10 profiles, each granting 4 means.
std::shared_ptr<pdv::AppDatabase> pessoasDb(const QTemporaryDir &dir, const pdv::Clock &clock, int usuarios) {
    // The database is a real file inside the caller's temporary directory, so that directory has
    // to outlive the returned pointer.
    auto db = std::make_shared<pdv::AppDatabase>(
        pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
    auto &c = db->connection();
    // One transaction around all the inserts means a single commit; with 1,000 users, SQLite would
    // otherwise commit each row on its own.
    c.transaction([&] {
        const QStringList formas{"dinheiro", "pix", "cartao_credito", "cartao_debito"};
        for (const QString &forma : formas) {
            // The fiscal form goes in before the payment means, whose forma_pagamento_fiscal_ref
            // holds this same name.
            c.execute(QStringLiteral("INSERT INTO forma_pagamento_fiscal (nome, data_criacao) VALUES (?, 'x')"),
                      {forma});
            c.execute(QStringLiteral("INSERT INTO meio_pagamento (id, nome, tef_ativo, is_parcelavel, empresa_id, "
                                     "tipo_parcelamento, forma_pagamento_fiscal_ref, data_criacao) "
                                     "VALUES (?, ?, 0, 0, 'e1', 'jurosCliente', ?, 'x')"),
                      {forma, QStringLiteral("Meio ") + forma, forma});
        }
        for (int p = 0; p < 10; ++p) {
            const QString perfil = QStringLiteral("p%1").arg(p);
            c.execute(QStringLiteral("INSERT INTO perfil_pdv (id, role, cancelar_venda, cancelar_produto, "
                                     "aplicar_desconto_produto, aplicar_desconto_venda, aplicar_acrescimo_produto, "
                                     "aplicar_acrescimo_venda, remover_produto_lancado, remover_pagamento, "
                                     "reimprimir, acesso_visao_geral, acesso_historico, acesso_mesa, acesso_balcao, "
                                     "acesso_configuracoes, crud_cardapio, crud_usuario, crud_cliente, "
                                     "encerrar_caixa, lancar_taxa, remover_taxa, empresa_id, data_criacao, "
                                     "data_atualizacao) VALUES (?, 'Caixa', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
                                     "1, 1, 1, 1, 1, 1, 1, 'e1', 'x', 'x')"),
                      {perfil});
            for (const QString &forma : formas) {
                // The grant refers to the means by its name ("Meio pix"), not by its id ("pix"),
                // so this text has to match the one inserted above. Profile and form joined give
                // each row its own id, such as "p3pix".
                c.execute(QStringLiteral("INSERT INTO perfil_pdv_acesso_meios_pagamento_map (id, "
                                         "meio_pagamento_nome, empresa_id, perfil_pdv_id) VALUES (?, ?, 'e1', ?)"),
                          {perfil + forma, QStringLiteral("Meio ") + forma, perfil});
            }
        }
        for (int i = 0; i < usuarios; ++i) {
            // The index fixes the whole row: user 13 is "u13" with password "senha-13" and profile
            // "p3". The benchmarks rebuild ids and passwords from this pattern.
            c.execute(QStringLiteral("INSERT INTO usuario_pdv (id, nome, ativo, password, perfil_pdv_id, empresa_id, "
                                     "data_criacao, data_atualizacao) VALUES (?, ?, 1, ?, ?, 'e1', 'x', 'x')"),
                      {QStringLiteral("u%1").arg(i), QStringLiteral("Usuário %1").arg(i),
                       QStringLiteral("senha-%1").arg(i), QStringLiteral("p%1").arg(i % 10)});
        }
    });
    return db;
}

void BM_UsuarioPorSenha(benchmark::State &state) {
    const int usuarios = static_cast<int>(state.range(0));
    // The clock and the directory are declared before the repository, so they are destroyed after
    // it, as locals go in reverse order.
    pdv::SystemClock clock;
    QTemporaryDir dir;
    pdv::PessoasDbRepository repo(pessoasDb(dir, clock, usuarios));
    // The password of the last user inserted: "senha-49" with 50 users, "senha-999" with 1,000.
    const QString senha = QStringLiteral("senha-%1").arg(usuarios - 1);
    for (auto _ : state) {
        // The lookup is a coroutine; waitFor blocks until it finishes, running the event loop if
        // it suspends, and that wait is part of the measured time.
        const auto usuario = QCoro::waitFor(repo.getUsuarioPdvByPassword(senha));
        benchmark::DoNotOptimize(usuario.has_value());
    }
}
// The argument is the size of the user table. Filling it happens before the timed loop and isn't
// counted.
BENCHMARK(BM_UsuarioPorSenha)->Arg(50)->Arg(1'000)->Unit(benchmark::kMicrosecond);

void BM_UsuariosPorId(benchmark::State &state) {
    const int ids = static_cast<int>(state.range(0));
    pdv::SystemClock clock;
    QTemporaryDir dir;
    pdv::PessoasDbRepository repo(pessoasDb(dir, clock, 1'000));
    QStringList wanted;
    // A step of 7 spreads the ids over the table and the profiles: five ids are u0, u7, u14, u21
    // and u28, on five different profiles. A hundred end at u693; more than 143 would go past the
    // 1,000 users stored.
    for (int i = 0; i < ids; ++i) wanted << QStringLiteral("u%1").arg(i * 7);
    for (auto _ : state) {
        const auto map = QCoro::waitFor(repo.fetchUsuariosPdvMap(wanted));
        benchmark::DoNotOptimize(map.size());
    }
}
// Here the table stays at 1,000 users and only the number of ids asked for changes.
BENCHMARK(BM_UsuariosPorId)->Arg(5)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
