#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "shared/async/scheduler.h"

#include <QObject>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

class Router;

/// The short success screen after a finished sale: it leaves for the screen of the next sale of the same
/// kind half a second after its first frame.
class ConfirmacaoVendaPageModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route")
public:
    static constexpr std::chrono::milliseconds kEspera{500};

    ConfirmacaoVendaPageModel(Router &router, Scheduler &scheduler, ConfirmacaoVendaPageParams params,
                              QObject *parent = nullptr);
    ~ConfirmacaoVendaPageModel() override;

    /// Starts the wait once; without a kind of sale the page stays.
    Q_INVOKABLE void firstFrame();
    void dispose() override;

private:
    Router &m_router;
    Scheduler &m_scheduler;
    ConfirmacaoVendaPageParams m_params;
    std::optional<Scheduler::TimerId> m_timer;
};

} // namespace pdv
