// The reserved screens end to end: a terminal's app.db synced from the loopback back office, the app's router
// and route table over a real window, and every control of the four screens and of whatever they open pressed.
// Nothing reaches the back office, nothing waits for upload and app.db holds what it held.
//
// The controls are found by walking the shown items, so a control added to a screen later is pressed too; a
// floor per screen keeps the walk from passing while pressing nothing.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/nav/stack_router.h"
#include "e2e/sync_terminal.h"
#include "shared/sql/table.h"
#include "support/wait_until.h"
#include "ui/ui_window.h"

#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdv::reserved_screens_e2e {
namespace {

// What the walk does to a control.
enum class Press {
    Click,    // a button: tapped
    Toggle,   // a checkable button: tapped, and its state must flip
    Type,     // an editable text: tapped, then typed into
    Tap,      // an item with a tap handler and no control inside (a check box, a radio row, a list entry)
};

struct Control {
    QQuickItem *item = nullptr;
    Press press = Press::Click;
};

// A screen, or something a control of it opened (a sheet, a drop-down's menu). `root` is null while it is not
// shown; `open` shows it afresh and hands back its root, null when it could not.
struct Context {
    QString label;
    std::function<QQuickItem *()> root;
    std::function<QQuickItem *()> open;
    bool isPopup = false;
    // The presses that changed its state and left it shown, by control index: repeated after it is opened
    // again, so that what follows a way out is pressed over an edited screen, as the operator would.
    std::vector<int> replays;
};

const QString kTyped = QStringLiteral("ajuste 10,5");

bool hasTapHandler(const QQuickItem *item) {
    const QObjectList &children = item->children();
    return std::any_of(children.begin(), children.end(), [](const QObject *o) { return o->inherits("QQuickTapHandler"); });
}

bool isButton(const QQuickItem *item) { return item->inherits("QQuickAbstractButton"); }
bool isText(const QQuickItem *item) { return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"); }

// Whether anything under the item is a control of its own: then the item's tap handler only takes the focus
// off the fields, and its centre is some other control.
bool holdsControls(const QQuickItem *item) {
    for (const QQuickItem *child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (isButton(child) || isText(child) || hasTapHandler(child) || holdsControls(child)) return true;
    }
    return false;
}

void collectControls(QQuickItem *item, std::vector<Control> &out) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return;
    if (isButton(item)) {
        if (item->isEnabled()) out.push_back({item, item->property("checkable").toBool() ? Press::Toggle : Press::Click});
        return;   // what a button holds is its look
    }
    if (isText(item)) {
        if (item->isEnabled() && !item->property("readOnly").toBool()) out.push_back({item, Press::Type});
        return;
    }
    // A tap handler counts even when it is switched off: the entries that do nothing are tapped too.
    if (hasTapHandler(item) && !holdsControls(item)) out.push_back({item, Press::Tap});
    for (QQuickItem *child : item->childItems()) collectControls(child, out);
}

// The shown controls under the root, in the order of the item tree (which a fresh screen repeats).
std::vector<Control> controlsUnder(QQuickItem *root) {
    std::vector<Control> out;
    for (QQuickItem *child : root->childItems()) collectControls(child, out);
    return out;
}

// The name of the control, or of the nearest named item holding it.
QString nameOf(const QQuickItem *item) {
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) return at->objectName();
    }
    return QString::fromLatin1(item->metaObject()->className());
}

// Popups hang off the item that declares them; a shown one's own items sit on the window's overlay.
void findPopups(QObject *object, QSet<QObject *> &seen, QList<QObject *> &out) {
    if (seen.contains(object)) return;
    seen.insert(object);
    if (object->inherits("QQuickPopup")) out << object;
    for (QObject *child : object->children()) findPopups(child, seen, out);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) findPopups(child, seen, out);
    }
}

// Every table's rows, as text, in a stable order: what app.db holds, whatever WAL does to the file.
std::map<QString, QStringList> contentOf(sql::Connection &db) {
    std::map<QString, QStringList> content;
    for (const sql::SqlRow &table :
         db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        const QString name = table.at(0).toText();
        QStringList rows;
        for (const sql::SqlRow &row : db.select(QStringLiteral("SELECT * FROM %1").arg(sql::quoteIdentifier(name)))) {
            QStringList values;
            for (int i = 0; i < row.size(); ++i) values << row.at(i).debugText();
            rows << values.join(QChar(0x1f));
        }
        rows.sort();
        content.emplace(name, rows);
    }
    return content;
}

class ReservedScreensEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(router.get());
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    [[nodiscard]] QQuickItem *rootItem() const {
        QQuickItem *item = ui.window->contentItem();
        while (item->parentItem()) item = item->parentItem();
        return item;
    }
    [[nodiscard]] QList<QObject *> popups() const {
        QSet<QObject *> seen;
        QList<QObject *> found;
        findPopups(rootItem(), seen, found);
        return found;
    }
    // The shown popups' items: they sit on the window's overlay, above every page.
    [[nodiscard]] QList<QQuickItem *> openPopupItems() const {
        QList<QQuickItem *> open;
        for (QObject *popup : popups()) {
            // The popup's own item is the one its content sits in.
            const auto *content = popup->property("contentItem").value<QQuickItem *>();
            QQuickItem *item = content ? content->parentItem() : nullptr;
            if (popup->property("visible").toBool() && item && !open.contains(item)) open << item;
        }
        return open;
    }
    // The navigation asked for has run, and no page or popup is still moving.
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor(
            [this] {
                if (stack->property("busy").toBool()) return false;
                const QList<QObject *> all = popups();
                return std::all_of(all.begin(), all.end(), [](const QObject *p) {
                    return p->property("visible").toBool() == p->property("opened").toBool();
                });
            },
            3000);
        test::drainEvents();
    }

    // Brings the item into its flickable's view first: the screens are taller than the window.
    void tapItem(QQuickItem *target) const {
        for (QQuickItem *at = target->parentItem(); at; at = at->parentItem()) {
            if (!at->inherits("QQuickFlickable")) continue;
            auto *content = at->property("contentItem").value<QQuickItem *>();
            const double top = target->mapToItem(content, QPointF(0, 0)).y();
            const double contentY = at->property("contentY").toDouble();
            if (top < contentY || top + target->height() > contentY + at->height()) {
                at->setProperty("contentY", std::max(0.0, top + target->height() - at->height()));
            }
        }
        // A tap past the window's edge reaches nothing: a control there can't be pressed.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        EXPECT_TRUE(QRectF(0, 0, ui.window->width(), ui.window->height()).contains(centre))
            << nameOf(target).toStdString() << " fora da janela, em " << centre.x() << ", " << centre.y();
        ui.tap(target);
    }
    void press(const Control &control) const {
        tapItem(control.item);
        if (control.press != Press::Type) return;
        QTest::keyClick(ui.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.window, Qt::Key_Backspace);
        for (const char c : kTyped.toLatin1()) QTest::keyClick(ui.window, c);
    }

    // Shows the context afresh and repeats what had been done to it.
    QQuickItem *reopen(Context &context) {
        QQuickItem *root = context.open();
        if (!root) return nullptr;
        for (const int index : context.replays) {
            const std::vector<Control> controls = controlsUnder(root);
            if (index >= int(controls.size())) return nullptr;
            press(controls[size_t(index)]);
            settle();
        }
        return context.root();
    }
    QQuickItem *shown(Context &context) {
        QQuickItem *root = context.root();
        return root ? root : reopen(context);
    }

    // Presses every control of the context, one after the other; whatever a press opens is walked the same way
    // before the next one.
    void walk(Context &context) {
        SCOPED_TRACE(context.label.toStdString());
        for (int index = 0; index < 200; ++index) {
            QQuickItem *root = shown(context);
            if (!root) {
                ADD_FAILURE() << "não abriu de novo";
                return;
            }
            const std::vector<Control> controls = controlsUnder(root);
            if (index >= int(controls.size())) break;
            const Control control = controls[size_t(index)];
            const QString name = nameOf(control.item);
            SCOPED_TRACE(name.toStdString());
            const QQuickItem *pageBefore = router->currentPageItem();
            const QString routeBefore = router->currentRouteName();
            const QList<QQuickItem *> popupsBefore = openPopupItems();
            const bool checkedBefore = control.item->property("checked").toBool();
            std::vector<std::pair<QPointer<QQuickItem>, QString>> shownBefore;
            for (const Control &c : controls) shownBefore.emplace_back(c.item, nameOf(c.item));
            QPointer<QQuickItem> pressed = control.item;
            press(control);
            settle();
            ++m_pressed[context.label];

            if (router->currentPageItem() != pageBefore || router->currentRouteName() != routeBefore) {
                // Only a screen's own ways out lead away; what it opened closes over it.
                EXPECT_FALSE(context.isPopup) << "levou a " << router->currentRouteName().toStdString();
                m_landings << router->currentRouteName();
                continue;
            }
            QList<QQuickItem *> opened;
            for (QQuickItem *item : openPopupItems()) {
                if (!popupsBefore.contains(item)) opened << item;
            }
            if (!opened.isEmpty()) {
                walkOpened(context, index, name, opened.constFirst());
                continue;
            }
            if (!pressed || !context.root()) continue;   // it closed what it was on
            // Still shown, it shows the same controls: a press that reached what lies under it would have
            // put something else there.
            const std::vector<Control> after = controlsUnder(context.root());
            for (const auto &[was, wasName] : shownBefore) {
                EXPECT_TRUE(was && std::any_of(after.begin(), after.end(), [&](const Control &c) { return c.item == was; }))
                    << wasName.toStdString() << " sumiu";
            }
            if (control.press == Press::Toggle) {
                EXPECT_NE(pressed->property("checked").toBool(), checkedBefore);
            }
            if (control.press == Press::Type) {
                EXPECT_FALSE(pressed->property("text").toString().isEmpty());
            }
            if (control.press != Press::Click) context.replays.push_back(index);
        }
        if (!context.isPopup) return;
        // Last, a tap outside it closes it.
        if (!shown(context)) {
            ADD_FAILURE() << "não abriu de novo";
            return;
        }
        ui.tapOutside();
        settle();
        EXPECT_EQ(context.root(), nullptr) << "um toque fora não o fechou";
        ++m_closedOutside;
    }

    // Walks what the control at that index of the context opened.
    void walkOpened(Context &parent, int opener, const QString &name, QQuickItem *opened) {
        auto shownItem = std::make_shared<QPointer<QQuickItem>>(opened);
        Context child;
        child.label = parent.label + u'/' + name;
        child.isPopup = true;
        child.root = [shownItem] { return *shownItem && (*shownItem)->isVisible() ? shownItem->data() : nullptr; };
        child.open = [this, &parent, opener, shownItem]() -> QQuickItem * {
            QQuickItem *root = shown(parent);
            if (!root) return nullptr;
            const std::vector<Control> controls = controlsUnder(root);
            if (opener >= int(controls.size())) return nullptr;
            const QList<QQuickItem *> before = openPopupItems();
            press(controls[size_t(opener)]);
            settle();
            for (QQuickItem *item : openPopupItems()) {
                if (!before.contains(item)) return (*shownItem = item);
            }
            return nullptr;
        };
        walk(child);
    }

    // Walks a route's screen, shown alone as its route opens it.
    void walkRoute(const QString &route) {
        Context screen;
        screen.label = route;
        screen.root = [this, route] { return router->currentRouteName() == route ? router->currentPageItem() : nullptr; };
        screen.open = [this, route] {
            router->goNamed(route);
            settle();
            return router->currentRouteName() == route ? router->currentPageItem() : nullptr;
        };
        if (!reopen(screen)) {
            ADD_FAILURE() << route.toStdString() << " não abriu";
            return;
        }
        walk(screen);
    }

    test::BackOfficePeer backOffice;
    test::UiWindow ui;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
    std::unique_ptr<StackRouter> router = createRouter();
    AppRouter appRouter;
    std::map<QString, int> m_pressed;   // controls pressed, by context
    QStringList m_landings;             // where the ways out led
    int m_closedOutside = 0;
};

TEST_F(ReservedScreensEndToEnd, everyControlPressedSendsNothingQueuesNothingAndLeavesAppDbAsItWas) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] { return sync.count(QStringLiteral("produto")) > 0 && !sync.hasPendingUploads(); }))
        << "o seed não chegou ao app.db";
    // The sync's own requests have ended once the log stands still.
    qsizetype baseline = -1;
    ASSERT_TRUE(test::waitUntil([&] {
        const qsizetype now = backOffice.log().size();
        const bool still = now == baseline;
        baseline = now;
        if (!still) QTest::qWait(500);
        return still;
    }));
    const std::map<QString, QStringList> before = contentOf(*sync.connection());
    ASSERT_FALSE(before.at(QStringLiteral("produto")).isEmpty());

    testing::internal::CaptureStdout();
    for (const QString &route : {QStringLiteral("Vendas-Impressoes"), QStringLiteral("impressora_com_configuracoes"),
                                QStringLiteral("Vendas"), QStringLiteral("Manutencao")}) {
        walkRoute(route);
    }
    const std::string printed = testing::internal::GetCapturedStdout();

    // Each screen and each thing it opens had its controls pressed, down to the last one known today.
    const std::map<QString, int> floors{
        {QStringLiteral("Vendas-Impressoes"), 11},
        {QStringLiteral("Vendas-Impressoes/impressoesCaixaDropDown"), 4},
        {QStringLiteral("Vendas-Impressoes/conferenciaVendaDropDown"), 4},
        {QStringLiteral("Vendas-Impressoes/relatoriosDropDown"), 4},
        {QStringLiteral("impressora_com_configuracoes"), 14},
        {QStringLiteral("impressora_com_configuracoes/modeloDropDown"), 7},
        {QStringLiteral("Vendas"), 6},
        {QStringLiteral("Vendas/geralEntry"), 4},
        {QStringLiteral("Vendas/acrescimosEntry"), 6},
        {QStringLiteral("Vendas/descontosEntry"), 6},
        {QStringLiteral("Vendas/meiosPagamentosEntry"), 6},
        {QStringLiteral("Vendas/meiosPagamentosEntry/empresaDropDown"), 4},
        {QStringLiteral("Manutencao"), 4},
    };
    for (const auto &[label, floor] : floors) {
        EXPECT_GE(m_pressed[label], floor) << label.toStdString();
    }
    EXPECT_EQ(m_closedOutside, 9);   // four sheets and five menus
    // The ways out lead home or to the sales printing screen, nowhere else.
    for (const QString &landing : m_landings) {
        EXPECT_TRUE(QStringList({QStringLiteral("_initialize"), QStringLiteral("HomePage"),
                                 QStringLiteral("Vendas-Impressoes")})
                        .contains(landing))
            << landing.toStdString();
    }
    // Every "Salvar" and "Excluir" said so, and nothing else was written.
    const QStringList lines = QString::fromStdString(printed).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GE(lines.size(), 7) << printed;
    for (const QString &line : lines) EXPECT_EQ(line, QStringLiteral("Button pressed ...")) << printed;

    // Nothing more reached the back office, nothing waits for upload and app.db holds what it held.
    QTest::qWait(500);
    const QJsonArray log = backOffice.log();
    for (qsizetype i = baseline; i < log.size(); ++i) {
        const QJsonObject entry = log.at(i).toObject();
        ADD_FAILURE() << "pedido ao back office: " << entry.value(QStringLiteral("method")).toString().toStdString()
                      << ' ' << entry.value(QStringLiteral("path")).toString().toStdString();
    }
    EXPECT_FALSE(sync.hasPendingUploads());
    const std::map<QString, QStringList> after = contentOf(*sync.connection());
    EXPECT_EQ(after.size(), before.size());
    for (const auto &[table, rows] : before) {
        EXPECT_EQ(after.count(table) ? after.at(table) : QStringList(), rows) << table.toStdString();
    }
}

} // namespace
} // namespace pdv::reserved_screens_e2e
