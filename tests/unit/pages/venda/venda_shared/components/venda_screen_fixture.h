/*
 * Stands in for a concrete sale screen: the overrides append what they were called with to public
 * lists, which a test reads after driving the shared model or a component bound to it. Two of the
 * coroutines can suspend on the virtual clock, so a test can look at the state halfway through a
 * launch or a double tap and then advance time to finish it. The clock is held by reference and
 * must outlive the screen.
 */
#pragma once

// A sale screen's model with every entry point recorded, on virtual time.
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "shared/async/virtual_time.h"

#include <QStringList>

#include <chrono>
#include <stdexcept>

namespace pdv::test {

class RecordingVendaScreen : public VendaScreenModel {
public:
    RecordingVendaScreen(VirtualTime &time, bool mesa = false, VendaScreenServices::ClienteDialog cliente = {})
        : VendaScreenModel(VendaScreenServices{time, time, std::move(cliente), {}, false, {}}), m_time(time),
          m_mesa(mesa) {}

    [[nodiscard]] bool isMesa() const override { return m_mesa; }

    void onProdutoSearchChanged(const QString &text) override {
        buscas << text;
        // Kept in step with buscas: entry i here is the time at which text i arrived.
        buscasEm << m_time.nowMs();
    }
    void onLongPressProdutoLancado(const ProdutoLancadoEntityStruct &linha) override { longPresses << linha.id(); }
    void onChangeProdutoQuantidade(const ProdutoLancadoEntityStruct &linha, double quantidade) override {
        quantidades.emplace_back(linha.id(), quantidade);
    }
    void onActionFinished(const VendaEntityStruct &venda) override { finalizadas.push_back(venda); }

    QCoro::Task<> onDoubleTapProdutoLancado(QString produtoId, ProdutoLancadoEntityStruct linha) override {
        duplos << produtoId + QLatin1Char('/') + linha.id();
        // The entry above is recorded before this sleep, so a test sees the call at once and has
        // 50 ms in which the screen still counts as working.
        co_await m_time.sleep(std::chrono::milliseconds(50));
    }
    QCoro::Task<> onGrupoFechadoClicked(GrupoProdutoEntityStruct grupo) override {
        gruposFechados << grupo.id();
        co_return;
    }
    QCoro::Task<> onLancarProduto(ProdutoEntityStruct produto) override {
        eventos << QStringLiteral("lancar:") + produto.id;
        // The launch is recorded first and may fail only after the wait, so a failing launch still
        // leaves its "lancar:" entry. With launchMs at 0 nothing suspends.
        if (launchMs > 0) co_await m_time.sleep(std::chrono::milliseconds(launchMs));
        if (falharLancamento) throw std::runtime_error("sem estoque");
    }
    QCoro::Task<> scrollDownProdutosList() override {
        eventos << QStringLiteral("rolar");
        co_return;
    }

    QStringList buscas;
    QList<qint64> buscasEm;
    QStringList longPresses;
    std::vector<std::pair<QString, double>> quantidades;
    std::vector<VendaEntityStruct> finalizadas;
    QStringList duplos;
    QStringList gruposFechados;
    QStringList eventos;
    int launchMs = 0;
    bool falharLancamento = false;

private:
    VirtualTime &m_time;
    bool m_mesa;
};

} // namespace pdv::test
