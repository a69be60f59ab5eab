#pragma once

// What an end-to-end check of a screen starts from: the loopback back office on free ports and the real
// router over a real window at 1366×768. Any QML warning fails the test.

#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/nav/stack_router.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"
#include "ui/ui_window.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace pdv::test {

class ScreenEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
        appRouter.init(router.get());
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // The navigation asked for has run and no page is still moving.
    void settle() const {
        drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        drainEvents();
    }

    BackOfficePeer backOffice;
    UiWindow ui;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
    std::unique_ptr<StackRouter> router = createRouter();
    AppRouter appRouter;
    SystemClock clock;
    QtScheduler scheduler;
};

} // namespace pdv::test
