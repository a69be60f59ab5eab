/*
 * Turns the save and close handlers into QML tasks through controlAction, and lets the virtual
 * close() decide how each kind of screen goes away.
 */
#include "pages/usar_futuramente/reserved_model.h"

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "app_kit/stdout_writer.h"

namespace pdv {

namespace {

const QString kReservedTag = QStringLiteral("RESERVADA");

} // namespace

QCoro::QmlTask ReservedModel::salvar() {
    return controlAction(salvarAsync());
}

QCoro::QmlTask ReservedModel::fechar() {
    return controlAction(fecharAsync());
}

QCoro::QmlTask ReservedModel::controlAction(QCoro::Task<> task) {
    return qmlAction(std::move(task), kReservedTag, nullptr);
}

QCoro::Task<> ReservedModel::salvarAsync() {
    printButtonPressed();
    co_return;
}

// In a sheet, close() emits closeRequested while this coroutine is still running, so a listener
// must not delete the model at once.
QCoro::Task<> ReservedModel::fecharAsync() {
    close();
    co_return;
}

ReservedPageModel::ReservedPageModel(Router &router, QObject *parent) : ReservedModel(parent), m_router(router) {}

void ReservedPageModel::close() {
    navigateLater(m_router, [](Router &router) { router.safePop(); });
}

} // namespace pdv
