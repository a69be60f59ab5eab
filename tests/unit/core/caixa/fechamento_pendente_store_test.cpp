// The closing whose report is still to print, kept in the local cache table: what the next start reads back.
// The table here answers on a later turn of the event loop, as the database on its own thread does, and
// the ids are built at run time: a copy that goes wrong across the wait then shows as a wrong or freed id.
#include "core/caixa/application/fechamento_pendente_store.h"
#include "shared/async/virtual_time.h"
#include "shared/cache/cache_store.h"
#include "support/run_task.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <qcorotimer.h>

#include <memory>

namespace pdv {
namespace {

QCoro::Task<> proximaVolta() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

class TabelaQueRespondeDepois final : public CacheStore {
public:
    QCoro::Task<std::optional<CacheReadResult>> read(QString key) override {
        co_await proximaVolta();
        QCoro::Task<std::optional<CacheReadResult>> lendo = m_memoria.read(std::move(key));
        co_return co_await std::move(lendo);
    }
    QCoro::Task<> write(CacheWrite entry) override {
        co_await proximaVolta();
        QCoro::Task<> gravando = m_memoria.write(std::move(entry));
        co_await std::move(gravando);
    }
    QCoro::Task<> invalidate(QString key) override {
        co_await proximaVolta();
        QCoro::Task<> apagando = m_memoria.invalidate(std::move(key));
        co_await std::move(apagando);
    }
    QCoro::Task<qint64> purgeExpired(qint64 nowMs) override {
        co_await proximaVolta();
        QCoro::Task<qint64> limpando = m_memoria.purgeExpired(nowMs);
        co_return co_await std::move(limpando);
    }

private:
    MemoryCacheStore m_memoria;
};

QString emTempoDeExecucao(const char *prefixo, int numero) { return QString::fromUtf8(prefixo) + QString::number(numero); }

TEST(FechamentoPendenteStoreTest, keepsWhoClosedAndTheOperationAcrossTheTablesWaits) {
    VirtualTime clock;
    FechamentoPendenteStore store(std::make_shared<TabelaQueRespondeDepois>(), clock);
    const QString responsavel = emTempoDeExecucao("usuario-", 42);
    const QString operacao = emTempoDeExecucao("operacao-", 7);

    test::runTask(store.registrar(responsavel));
    const std::optional<FechamentoPendente> pedido = test::runTask(store.pendente());
    ASSERT_TRUE(pedido.has_value());
    EXPECT_EQ(pedido->responsavelId, QStringLiteral("usuario-42"));
    EXPECT_EQ(pedido->operacaoId, std::nullopt);
    EXPECT_EQ(pedido->registradoEm, clock.now().toUTC());

    test::runTask(store.encerrado(operacao));
    const std::optional<FechamentoPendente> fechado = test::runTask(store.pendente());
    ASSERT_TRUE(fechado.has_value());
    EXPECT_EQ(fechado->responsavelId, QStringLiteral("usuario-42"));
    EXPECT_EQ(fechado->operacaoId, std::optional<QString>(QStringLiteral("operacao-7")));
    EXPECT_EQ(fechado->registradoEm, pedido->registradoEm);

    // The caller's own strings are untouched by what the store copied from them.
    EXPECT_EQ(responsavel, QStringLiteral("usuario-42"));
    EXPECT_EQ(operacao, QStringLiteral("operacao-7"));

    test::runTask(store.concluir());
    EXPECT_FALSE(test::runTask(store.pendente()).has_value());
}

} // namespace
} // namespace pdv
