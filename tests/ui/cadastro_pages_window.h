#pragma once

// The registration pages in a window, over the database, back office and fakes of one of the model tests'
// fixtures: the real router shows its routes in a stack laid over the window, each page's file is loaded
// first so that a broken one says why, and any QML warning fails the test.

#include "app/route_table.h"
#include "app_kit/nav/stack_router.h"
#include "support/run_task.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>

namespace pdv::test {

template <class Screens>
class CadastroPagesWindow : public Screens {
protected:
    /// Sizes the window, lays the router's stack over it and attaches the router to the fixture's services.
    /// Each QML file named (a path under qrc:/Pdv/) must load. Called from SetUp inside ASSERT_NO_FATAL_FAILURE,
    /// after the services are complete.
    void mostrarRotas(int largura, int altura, std::initializer_list<const char *> paginas) {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(largura, altura);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        // The router can't show a page whose file doesn't load; say why here instead.
        for (const char *file : paginas) {
            QQmlComponent page(&ui.host.engine(), QUrl(QStringLiteral("qrc:/Pdv/") + QLatin1String(file)));
            ASSERT_FALSE(page.isError()) << page.errorString().toStdString();
        }
        router->setScreenServices(&this->services);
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
        // The pages go while every service they were given is still there.
        router.reset();
    }

    /// The navigation asked for has run and no page is still moving.
    void settle() const {
        drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        drainEvents();
    }
    /// Turns the event loop, virtual time included, until the condition holds.
    bool until(const std::function<bool()> &condition) {
        return QTest::qWaitFor([&] {
            this->time.advance(std::chrono::milliseconds(50));
            return condition();
        }, 5000);
    }
    [[nodiscard]] QString text(const char *name) const { return ui.textOf(name); }
    /// The text of a registration field's input, as shown.
    [[nodiscard]] QString inputText(const char *name) const {
        QQuickItem *field = ui.find(QLatin1String(name));
        QObject *input = field ? field->property("input").value<QObject *>() : nullptr;
        return input ? input->property("text").toString() : QString();
    }
    /// The named item inside the shown row (or tile) of that name; null when either is not shown.
    [[nodiscard]] QQuickItem *itemInRow(const char *row, const char *name) const {
        QQuickItem *item = ui.find(QLatin1String(row));
        return item ? item->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
    }
    /// Its text; "<nenhum>" when it is not shown, so that a missing item never passes for an empty one.
    [[nodiscard]] QString inRow(const char *row, const char *name) const {
        QQuickItem *child = itemInRow(row, name);
        return child ? child->property("text").toString() : QStringLiteral("<nenhum>");
    }

    UiWindow ui;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
    std::unique_ptr<StackRouter> router = createRouter();
};

} // namespace pdv::test
