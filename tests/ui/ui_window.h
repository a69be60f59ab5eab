#pragma once

// A main window for the dialog and overlay tests, and the means to find and tap what they show.
#include "support/run_task.h"
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/mdi_font.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace pdv::test {

class UiWindow {
public:
    UiWindow() {
        useMaterialStyle();
        loadBundledFonts();
        m_root = host.create(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                               "ApplicationWindow { width: 800; height: 600; visible: true }\n"));
        window = qobject_cast<QQuickWindow *>(m_root.get());
        if (window) (void)QTest::qWaitForWindowExposed(window);
    }

    /// The visible item of that name under the window's root, popups and overlays included.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return window ? find(root(), name) : nullptr; }

    void tap(QQuickItem *item) const {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
    /// The named item once it is shown and past its opening transition; null (a failure) after 15 s, a budget that
    /// holds on a loaded machine.
    QQuickItem *waitFor(const char *name) {
        QQuickItem *item = nullptr;
        const bool found = QTest::qWaitFor([&] { return (item = find(QString::fromLatin1(name))) != nullptr; }, 15'000);
        EXPECT_TRUE(found) << name;
        QTest::qWait(300);
        return item;
    }
    void tapNamed(const char *name) {
        if (QQuickItem *item = waitFor(name)) tap(item);
    }
    /// Replaces the named field's text by typing into it, as the operator does.
    void typeInto(const char *name, const QString &keys) {
        tapNamed(name);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar c : keys) {
            // QTest's key table knows ASCII only and aborts on anything else ("ê"): those letters go as the
            // text of a key event, as an input method delivers them.
            if (c.unicode() < 0x80) {
                QTest::keyClick(window, char(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    /// Opens the named drop-down and taps its option, as the operator does.
    void choose(const char *dropDown, const QString &option) {
        tapNamed(dropDown);
        QQuickItem *item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (item = window ? shownOption(root(), option) : nullptr) != nullptr; },
                                    15'000))
            << dropDown;
        QTest::qWait(200);
        tap(item);
        drainEvents();
    }
    /// Taps the option of the drop-down menu open now, which stays open when it takes several.
    void tapOption(const QString &option) {
        QQuickItem *item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (item = window ? shownOption(root(), option) : nullptr) != nullptr; },
                                    15'000))
            << option.toStdString();
        tap(item);
        drainEvents();
    }
    /// The text of the named item as shown now; empty when it is not shown.
    [[nodiscard]] QString textOf(const char *name) const {
        QQuickItem *item = find(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }
    /// A tap on the window's corner, outside any dialog.
    void tapOutside() const { QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(3, 3)); }

    [[nodiscard]] QStringList warnings() const { return host.warnings(); }

    QmlTestHost host;
    QQuickWindow *window = nullptr;

private:
    [[nodiscard]] QQuickItem *root() const {
        QQuickItem *item = window->contentItem();
        while (item->parentItem()) item = item->parentItem();
        return item;
    }
    static QQuickItem *find(QQuickItem *item, const QString &name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name)) return found;
        }
        return nullptr;
    }

    // Walked through the visual tree: a list's rows are not the QObject children of the window's items, so
    // findChildren never reaches an open menu's options.
    static QQuickItem *shownOption(QQuickItem *item, const QString &option) {
        if (!item->isVisible()) return nullptr;
        if (item->width() > 0 && item->property("modelData").toString() == option) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = shownOption(child, option)) return found;
        }
        return nullptr;
    }

    std::unique_ptr<QObject> m_root;
};

namespace ui_window_detail {
inline void collectTexts(QQuickItem *item, QStringList &out) {
    if (!item->isVisible()) return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        out << item->property("text").toString();
    for (QQuickItem *child : item->childItems()) collectTexts(child, out);
}
inline void collectOptions(QQuickItem *item, QStringList &out) {
    if (!item->isVisible() || item->width() <= 0) return;
    if (item->inherits("QQuickItemDelegate") && item->property("modelData").isValid()) {
        QStringList texts;
        collectTexts(item, texts);
        if (texts.isEmpty()) return;
        QString shown = texts.last();
        if (texts.size() > 1 && texts.first() == MdiFont::glyph(QStringLiteral("checkbox-marked-outline")))
            shown.prepend(QStringLiteral("[x] "));
        else if (texts.size() > 1 && texts.first() == MdiFont::glyph(QStringLiteral("checkbox-blank-outline")))
            shown.prepend(QStringLiteral("[ ] "));
        out << shown;
        return;
    }
    for (QQuickItem *child : item->childItems()) collectOptions(child, out);
}
} // namespace ui_window_detail

/// The entries of the drop-down menu open in the window, as drawn: each row's label, led by "[x] " or "[ ] "
/// when the row draws a tick box, ticked or not.
inline QStringList shownOptionTexts(const QQuickWindow *window) {
    QQuickItem *root = window->contentItem();
    while (root->parentItem()) root = root->parentItem();
    QStringList out;
    ui_window_detail::collectOptions(root, out);
    return out;
}

} // namespace pdv::test
