/*
 * Runs the callback of the chosen period, one at a time: m_emExecucao tells the view which choice
 * is running and also blocks further presses. It returns to Nenhuma after a success or a caught
 * exception, provided the model still exists.
 */
#include "components/vendas_filter/vendas_filter_model.h"

#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kFiltroTag = QStringLiteral("VENDAS_FILTER");
}

VendasFilterModel::VendasFilterModel(Callback onToday, Callback onCurrentMonth, Callback onLast7Days, QObject *parent)
    : PageModel(parent), m_onToday(std::move(onToday)), m_onCurrentMonth(std::move(onCurrentMonth)),
      m_onLast7Days(std::move(onLast7Days)) {}

void VendasFilterModel::escolher(Opcao opcao) { detach(escolherAsync(opcao), kFiltroTag); }

QCoro::Task<> VendasFilterModel::escolherAsync(Opcao opcao) {
    if (m_emExecucao != Opcao::Nenhuma || opcao == Opcao::Nenhuma) co_return;
    // Copied so that the callable outlives the model if the sheet goes away while it runs.
    const Callback callback = opcao == Opcao::Hoje       ? m_onToday
                              : opcao == Opcao::MesAtual ? m_onCurrentMonth
                                                         : m_onLast7Days;
    // Tested before setEmExecucao(), so a choice without a callback is not shown as running.
    if (!callback) co_return;
    QPointer<VendasFilterModel> self(this);
    setEmExecucao(opcao);
    QString falha;
    try {
        QCoro::Task<> running = callback();
        co_await std::move(running);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // The callback can bring about the end of this model, after which no member may be touched.
    if (!self) co_return;
    // A failed choice leaves the sheet open with its buttons back to their plain look.
    if (!falha.isEmpty()) LogService::e(QStringLiteral("(%1): %2").arg(kFiltroTag, falha));
    setEmExecucao(Opcao::Nenhuma);
}

void VendasFilterModel::fechar() { Q_EMIT closeRequested(); }

void VendasFilterModel::setEmExecucao(Opcao opcao) {
    if (m_emExecucao == opcao) return;
    m_emExecucao = opcao;
    Q_EMIT emExecucaoChanged();
}

} // namespace pdv
