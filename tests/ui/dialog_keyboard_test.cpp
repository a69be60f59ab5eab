// The keyboard over the shared dialogs in a real window, as a cashier types without touching the mouse: an
// open dialog owns every key, its first field (or its default button) has the focus, Enter is its default
// and Esc its way out, Tab walks its controls with a ring on the one that has the keys, and a notice sheet
// over it never closes it, however it leaves.
#include "app_kit/app_router.h"
#include "fakes/fake_router.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pdv {
namespace {

/// A yes-or-no dialog's answer as a variant: none for a close without a button.
QCoro::Task<QVariant> answerOf(QCoro::Task<std::optional<bool>> shown) {
    const std::optional<bool> answer = co_await std::move(shown);
    QVariant out = answer ? QVariant(*answer) : QVariant();
    co_return out;
}
// Long enough for a closing transition on a loaded machine; a dialog still open after it never closes.
constexpr std::chrono::seconds kDialogBound{20};

/// What the dialog answered once closed, or a text saying it is still open.
QVariant closedWith(QCoro::Task<QVariant> shown) {
    std::optional<QVariant> answer = test::runTaskWithin(std::move(shown), kDialogBound);
    return answer ? *answer : QVariant(QStringLiteral("(o diálogo continua aberto)"));
}

class SilentReporter : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { messages << message; }
    QStringList messages;
};

class DialogKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
        // The page beneath: a keypad with the keyboard, as the payment screen's is, that notes what it gets.
        m_page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n"
                                                  "DesktopKeypadArea { objectName: \"keypad\"; anchors.fill: parent\n"
                                                  "  hasDecimal: true; property string typed: \"\"\n"
                                                  "  onDigit: function (d) { typed += d }\n"
                                                  "  onConfirm: typed += \"[ok]\" }\n"));
        keypad = qobject_cast<QQuickItem *>(m_page.get());
        ASSERT_NE(keypad, nullptr) << ui.warnings().join(QLatin1Char('\n')).toStdString();
        keypad->setParentItem(ui.window->contentItem());
        ui.window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window));
        keypad->forceActiveFocus();
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    /// A dialog of the given body, written to a file of that name and opened through the host.
    QCoro::Task<QVariant> openDialog(const char *fileName, const char *body) {
        const QString path = m_dir.filePath(QString::fromLatin1(fileName));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Pdv\n");
        file.write(body);
        file.close();
        return host.custom(QUrl::fromLocalFile(path), {});
    }

    /// A dialog of one field, as the CPF one is: "Ok" gives what was typed, "Cancelar" nothing.
    QCoro::Task<QVariant> openFieldDialog() {
        return openDialog("FieldDialog.qml",
                          "DialogFrame { id: root\n"
                          "  contentItem: DialogCard {\n"
                          "    TextField { id: documento; objectName: \"documento\"; Layout.fillWidth: true }\n"
                          "    RowLayout {\n"
                          "      DialogButton { objectName: \"cancelButton\"; filled: false; text: \"Cancelar\"\n"
                          "                     action: function () { root.finish(null) } }\n"
                          "      DialogButton { objectName: \"okButton\"; text: \"Ok\"\n"
                          "                     action: function () { root.finish(documento.text) } }\n"
                          "    }\n"
                          "  }\n"
                          "}\n");
    }

    /// A dialog of two fields that takes four seconds to open, as on a slow machine, with room for a stall before
    /// the tap: "Ok" gives both texts.
    QCoro::Task<QVariant> openSlowTwoFieldDialog() {
        return openDialog("SlowDialog.qml",
                          "DialogFrame { id: root\n"
                          "  enter: Transition { NumberAnimation { property: \"opacity\"; from: 0.2; to: 1; duration: 4000 } }\n"
                          "  contentItem: DialogCard {\n"
                          "    TextField { id: primeiro; objectName: \"primeiro\"; Layout.fillWidth: true }\n"
                          "    TextField { id: segundo; objectName: \"segundo\"; Layout.fillWidth: true }\n"
                          "    DialogButton { objectName: \"okButton\"; text: \"Ok\"\n"
                          "                   action: function () { root.finish(primeiro.text + \"|\" + segundo.text) } }\n"
                          "  }\n"
                          "}\n");
    }

    /// The named item once its dialog is past the opening transition.
    QQuickItem *shown(const char *name) {
        QQuickItem *item = nullptr;
        const bool found = QTest::qWaitFor([&] { return (item = ui.find(QString::fromLatin1(name))) != nullptr; }, 15'000);
        EXPECT_TRUE(found) << name;
        // Opened once it has put the focus on one of its controls (the popup holds it until then), however
        // long the transition takes on a loaded machine.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *f = focused();
            return f && f != keypad && !keypad->isAncestorOf(f) && !f->inherits("QQuickPopupItem");
        }, 15'000)) << name << ": o diálogo não tomou o foco";
        return item;
    }
    void type(const QString &keys) {
        for (const QChar c : keys) QTest::keyClick(ui.window, char(c.unicode()));
    }
    void key(Qt::Key k) { QTest::keyClick(ui.window, k); }
    /// The window as a picture in PDV_SCREENS_DIR, where the screen pictures are collected.
    void picture(const char *name) const {
        const QString dir = qEnvironmentVariable("PDV_SCREENS_DIR");
        if (!dir.isEmpty()) ui.window->grabWindow().save(dir + QStringLiteral("/1366x768-teclado-") + QLatin1String(name) + QStringLiteral(".png"));
    }
    [[nodiscard]] QQuickItem *focused() const { return ui.window->activeFocusItem(); }
    [[nodiscard]] bool holdsFocus(const char *name) const {
        QQuickItem *item = ui.find(QString::fromLatin1(name));
        return item && focused() && (item == focused() || item->isAncestorOf(focused()));
    }
    /// Whether the focus ring drawn for the named control is shown.
    [[nodiscard]] bool ringShown(const char *name) const {
        QQuickItem *item = ui.find(QString::fromLatin1(name));
        return item && anyRing(item);
    }
    [[nodiscard]] QString keypadGot() const { return keypad->property("typed").toString(); }

    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    SilentReporter reporter;
    DialogHost host{ui.host.engine(), router, reporter};
    QQuickItem *keypad = nullptr;

private:
    static bool anyRing(QQuickItem *item) {
        if (!item->isVisible()) return false;
        if (item->objectName() == QLatin1String("focusRing")) return true;
        for (QQuickItem *child : item->childItems()) {
            if (anyRing(child)) return true;
        }
        return false;
    }

    std::unique_ptr<QObject> m_page;
    QTemporaryDir m_dir;
};

// The payment screen's fault: the keypad beneath took the keys back after the dialog opened, so the digits
// became an amount and Enter confirmed it under the dialog.
TEST_F(DialogKeyboardTest, theDialogsFieldGetsEveryKeyEvenAfterThePageTookTheFocusBack) {
    auto typed = openFieldDialog();
    ASSERT_NE(shown("documento"), nullptr);
    EXPECT_TRUE(holdsFocus("documento"));
    picture("dialogo-aberto");

    keypad->forceActiveFocus();
    type(QStringLiteral("52998224725"));
    key(Qt::Key_Return);

    EXPECT_EQ(closedWith(std::move(typed)), QStringLiteral("52998224725"));
    EXPECT_EQ(keypadGot(), QString());
}

// Each dialog with a field: what Enter gives and what Esc gives, typed into the field the dialog focused, so
// that Enter reaches the dialog's default button only through the dialog's own rule.
TEST_F(DialogKeyboardTest, enterPressesTheDefaultButtonAndEscCloses) {
    struct Case {
        const char *what;
        const char *picture;
        const char *field;
        std::function<QCoro::Task<QVariant>()> open;
        QString typed;
        Qt::Key key;
        QVariant expected;
    };
    const QString titulo = QStringLiteral("Excluir a impressora?");
    const std::vector<Case> cases{
        {"Ok", "campo-ok", "documento", [&] { return openFieldDialog(); }, QStringLiteral("529"), Qt::Key_Return,
         QStringLiteral("529")},
        {"Ok, Esc", "campo-esc", "documento", [&] { return openFieldDialog(); }, QStringLiteral("529"), Qt::Key_Escape, {}},
        {"Confirmar com a palavra", "palavra", "word", [&] {
             return answerOf(host.confirmWithText(titulo, QStringLiteral("Digite EXCLUIR"), QStringLiteral("Confirmar"),
                                                  QStringLiteral("Voltar"), QStringLiteral("EXCLUIR")));
         }, QStringLiteral("EXCLUIR"), Qt::Key_Enter, true},
        {"o botão que o diálogo nomeia", "botao-nomeado", "nota", [&] {
             return openDialog("NamedDefault.qml",
                               "DialogFrame { id: root; defaultButton: usar\n"
                               "  contentItem: DialogCard {\n"
                               "    TextField { id: nota; objectName: \"nota\"; Layout.fillWidth: true }\n"
                               "    RowLayout {\n"
                               "      DialogButton { objectName: \"okButton\"; text: \"Ok\"\n"
                               "                     action: function () { root.finish(\"ok:\" + nota.text) } }\n"
                               "      DialogButton { id: usar; objectName: \"usarButton\"; text: \"Usar\"\n"
                               "                     action: function () { root.finish(\"usar:\" + nota.text) } }\n"
                               "    }\n"
                               "  }\n"
                               "}\n");
         }, QStringLiteral("12"), Qt::Key_Return, QStringLiteral("usar:12")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = c.open();
        ASSERT_NE(shown(c.field), nullptr);
        ASSERT_TRUE(holdsFocus(c.field)) << "o foco não está no campo do diálogo";
        type(c.typed);
        picture(c.picture);
        key(c.key);
        EXPECT_EQ(closedWith(std::move(answer)), c.expected);
        EXPECT_EQ(keypadGot(), QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(c.field)) == nullptr; }, 15'000))
            << "o diálogo continua na tela";
    }
}

// A question whose yes can't be taken back ("Salvar assim mesmo") opens on its cancel: Enter cancels, and the
// yes is a press the person sees the ring on.
TEST_F(DialogKeyboardTest, aRiskyQuestionTakesEnterOnItsCancel) {
    auto answer = answerOf(host.confirm(QStringLiteral("Documento já cadastrado"), QStringLiteral("Salvar assim mesmo"),
                                        QStringLiteral("Cancelar"), QStringLiteral("O CPF já está cadastrado."),
                                        DialogHost::EnterPresses::cancel));
    ASSERT_NE(shown("cancelButton"), nullptr);
    EXPECT_TRUE(holdsFocus("cancelButton"));
    EXPECT_TRUE(ringShown("cancelButton"));
    picture("salvar-assim-mesmo");
    key(Qt::Key_Return);
    EXPECT_EQ(closedWith(std::move(answer)), false);
}

TEST_F(DialogKeyboardTest, tabWalksTheFieldAndButtonsWithARingOnTheFocusedOne) {
    auto typed = openFieldDialog();
    ASSERT_NE(shown("documento"), nullptr);
    EXPECT_TRUE(holdsFocus("documento"));
    EXPECT_FALSE(ringShown("cancelButton"));

    key(Qt::Key_Tab);
    EXPECT_TRUE(holdsFocus("cancelButton"));
    EXPECT_TRUE(ringShown("cancelButton"));
    picture("tab-cancelar");
    key(Qt::Key_Tab);
    EXPECT_TRUE(holdsFocus("okButton"));
    EXPECT_TRUE(ringShown("okButton"));
    EXPECT_FALSE(ringShown("cancelButton"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(holdsFocus("documento"));

    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    key(Qt::Key_Return);   // "Cancelar" pressed from the keyboard, not the default
    EXPECT_EQ(closedWith(std::move(typed)), QVariant());
}

// A quick hand taps the second field while the dialog is still opening: what it types stays there, and the
// end of the transition does not move the keys to the first field.
TEST_F(DialogKeyboardTest, aFieldTappedWhileTheDialogOpensKeepsTheKeysTypedAfterIt) {
    auto typed = openSlowTwoFieldDialog();
    QQuickItem *segundo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (segundo = ui.find(QStringLiteral("segundo"))) != nullptr; }, 15'000));
    QTest::qWait(100);   // laid out, well inside the transition
    QObject *dialog = segundo;
    while (dialog && !dialog->inherits("QQuickPopup")) dialog = dialog->parent();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->property("opened").toBool()) << "the dialog opened before the tap";
    ui.tap(segundo);
    type(QStringLiteral("12"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 15'000));
    type(QStringLiteral("34"));
    key(Qt::Key_Return);
    EXPECT_EQ(closedWith(std::move(typed)).toString(), QStringLiteral("|1234"));
    EXPECT_EQ(keypadGot(), QString());
}

// A notice over a dialog, closed by its cross: the sheet lies below the dialog, and its cross is outside the
// dialog but no tap beside it. Nor is the second of two quick clicks on it, or the one click that lands as
// the notice slides away by its time: each falls where the notice stood and must leave the dialog and its
// text alone.
// A press beside a dialog closes it while nothing was typed into it, and never after: what was typed stays
// until its buttons or Esc say otherwise.
TEST_F(DialogKeyboardTest, aPressBesideADialogTypedIntoLeavesItOpen) {
    auto vazio = openFieldDialog();
    ASSERT_NE(shown("documento"), nullptr);
    ui.tapOutside();
    EXPECT_FALSE(closedWith(std::move(vazio)).isValid());

    auto typed = openFieldDialog();
    ASSERT_NE(shown("documento"), nullptr);
    type(QStringLiteral("529"));
    key(Qt::Key_Backspace);
    ui.tapOutside();
    ASSERT_FALSE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("documento")) == nullptr; }, 1500))
        << "o toque ao lado fechou o diálogo com o texto";
    ui.find(QStringLiteral("documento"))->forceActiveFocus();
    type(QStringLiteral("9"));
    key(Qt::Key_Return);
    EXPECT_EQ(closedWith(std::move(typed)), QStringLiteral("529"));
}

TEST_F(DialogKeyboardTest, aClickOnANoticeOverTheDialogLeavesTheDialogAndItsTextAlone) {
    enum class How { oneClick, twoClicks, byTime };
    struct Case {
        const char *what;
        How how;
    };
    for (const Case c : {Case{"um clique no ×", How::oneClick}, Case{"dois cliques no ×", How::twoClicks},
                         Case{"o aviso sai pelo tempo no clique", How::byTime}}) {
        SCOPED_TRACE(c.what);
        VirtualTime time;
        Notifier notifier(ui.host.engine(), router, time);
        auto typed = openFieldDialog();
        ASSERT_NE(shown("documento"), nullptr);
        type(QStringLiteral("529"));

        auto notice = notifier.notifyUntilClosed(QStringLiteral("Valor inválido"), QStringLiteral("Erro"),
                                                 schema::TiposDeNotificacao::error);
        QQuickItem *cross = ui.waitFor("notifyClose");
        ASSERT_NE(cross, nullptr);
        const QPoint onCross = cross->mapToScene(QPointF(cross->width() / 2, cross->height() / 2)).toPoint();
        picture("aviso-sobre-dialogo");
        if (c.how == How::byTime) time.advance(Notifier::defaultDuration);
        if (c.how == How::twoClicks) {
            QTest::mouseClick(ui.window, Qt::LeftButton, {}, onCross);
            QTest::qWait(120);   // a quick second click, well inside a double click
        }
        QTest::mouseClick(ui.window, Qt::LeftButton, {}, onCross);
        ASSERT_TRUE(test::runTaskWithin(std::move(notice), kDialogBound)) << "o aviso não fechou";
        // Past the closing transition a dialog taken with the notice would need.
        ASSERT_FALSE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("documento")) == nullptr; }, 1500))
            << "o diálogo foi embora com o aviso";
        picture("aviso-fechado");
        type(QStringLiteral("98"));
        key(Qt::Key_Return);
        EXPECT_EQ(closedWith(std::move(typed)), QStringLiteral("52998"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("documento")) == nullptr; }, 15'000));
    }
}

} // namespace
} // namespace pdv
