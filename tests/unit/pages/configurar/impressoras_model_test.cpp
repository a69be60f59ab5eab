/*
 * Drives the printer list model through the fake actions and checks its rows, its switches, its
 * messages and its navigation. Each test sets the fake's list before open(), which starts the
 * model and drains the event loop so that the first read has landed. Later reads go through
 * atualizar() followed by another drain, because their results arrive asynchronously. Switch
 * changes are awaited with runTask instead, and their effects are read from the item, the notifier
 * and the recorded toggles.
 */
#include "app_kit/nav/ff_parameters.h"
#include "pages/configurar/impressoras/impressoras_model.h"
#include "unit/pages/configurar/impressoras_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::impressoraStruct;

class ImpressorasModelTest : public test::ImpressorasScreens {
protected:
    std::unique_ptr<ImpressorasModel> open() {
        auto model = std::make_unique<ImpressorasModel>(router, services, fake.actions());
        // Attached before start() so that the changes made by the first load are checked as well.
        // Warning mode only logs a broken model contract; it does not fail the test by itself.
        tester = std::make_unique<QAbstractItemModelTester>(model->impressorasModel(),
                                                             QAbstractItemModelTester::FailureReportingMode::Warning);
        model->start();
        test::drainEvents();
        return model;
    }
    static QVariant role(const ImpressorasModel &model, int row, const char *name) {
        const QAbstractItemModel &rows = *model.impressorasModel();
        // QHash::key() returns 0 for a name it does not find, which is Qt::DisplayRole, so a
        // misspelt role name reads another role instead of raising an error.
        return rows.data(rows.index(row, 0), rows.roleNames().key(name));
    }

    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ImpressorasModelTest, rowsShowNameAddressAndSwitchWithUnavailableForWhatIsMissing) {
    // This record lacks the values altogether, while p2 below holds empty strings; both must end
    // in the same fallback text.
    ImpressoraEntityStruct semNada = impressoraStruct(QStringLiteral("p3"), QString(), QString(), std::nullopt);
    semNada.setNome(std::nullopt);
    semNada.setIp(std::nullopt);
    fake.lista = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true),
                  impressoraStruct(QStringLiteral("p2"), QString(), QString(), false), semNada};
    const auto model = open();
    EXPECT_EQ(fake.leituras, 1);
    EXPECT_EQ(model->quantidade(), 3);
    const struct {
        int row;
        QString nome;
        QString ip;
        bool ativo;
    } cases[] = {
        {0, QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true},
        {1, QStringLiteral("Indisponível"), QStringLiteral("Indisponível"), false},
        // Neither text nor ativo at all.
        {2, QStringLiteral("Indisponível"), QStringLiteral("Indisponível"), false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.row);
        EXPECT_EQ(role(*model, k.row, "nome").toString(), k.nome);
        EXPECT_EQ(role(*model, k.row, "ip").toString(), k.ip);
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(model->itemModel(k.row), nullptr);
        EXPECT_EQ(model->itemModel(k.row)->ativo(), k.ativo);
    }
    // start() reads once per visit.
    model->start();
    test::drainEvents();
    EXPECT_EQ(fake.leituras, 1);
}

TEST_F(ImpressorasModelTest, aPullReadsAgainKeepsEachSwitchAndDropsTheRowsThatLeft) {
    fake.lista = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), false),
                  impressoraStruct(QStringLiteral("p2"), QStringLiteral("Bar"), QStringLiteral("10.0.0.6"), true)};
    const auto model = open();
    // With no status queued the fake answers 200, so the item stays on while the record in
    // fake.lista still says off. That difference is what the later read has to preserve.
    test::runTask(model->itemModel(0)->alternarAsync(true));
    // A QPointer turns null when its object is deleted, so the check at the end proves the item
    // was destroyed and not merely taken out of the rows.
    QPointer<PrinterItemModel> bar = model->itemModel(1);

    // The stored record still says off, and a new printer arrived; the bar left.
    fake.lista = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), false),
                  impressoraStruct(QStringLiteral("p4"), QStringLiteral("Caixa"), QStringLiteral("10.0.0.8"), false),
                  impressoraStruct(QStringLiteral("p5"), QStringLiteral("Balcão"), QStringLiteral("10.0.0.9"), true)};
    model->atualizar();
    test::drainEvents();
    test::drainEvents();
    EXPECT_EQ(model->quantidade(), 3);
    // Row 0 is still p1 and keeps its on state over the stored off. Row 1 held p2, which was on,
    // and now holds p4, which is off, so state follows the printer and not the row position. The
    // new p4 and p5 start from their stored values.
    EXPECT_TRUE(model->itemModel(0)->ativo()) << "the switch keeps where the operator put it";
    EXPECT_FALSE(model->itemModel(1)->ativo());
    EXPECT_TRUE(model->itemModel(2)->ativo());
    EXPECT_TRUE(bar.isNull());

    fake.lista.clear();
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(model->quantidade(), 0);
    // An index past the end gives a null pointer, here with an empty list.
    EXPECT_EQ(model->itemModel(0), nullptr);
}

TEST_F(ImpressorasModelTest, aFailedReadKeepsTheRowsAndSaysWhy) {
    fake.lista = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("127.0.0.1"), true)};
    const auto model = open();
    fake.listaFalha = true;
    model->atualizar();
    test::drainEvents();
    // One read from open() and one from the refresh; the failing one counts too.
    EXPECT_EQ(fake.leituras, 2);
    EXPECT_EQ(model->quantidade(), 1);
    EXPECT_EQ(notifier.failures, QStringList{QStringLiteral("A tabela das impressoras não pôde ser lida.")});
}

TEST_F(ImpressorasModelTest, printersLeftOutOfTheReadAreCountedUnderTheRest) {
    fake.lista = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("127.0.0.1"), true)};
    fake.omitidas = 2;
    const auto model = open();
    EXPECT_EQ(model->quantidade(), 1);
    // The omitted printers do not enter quantidade, and a later read that omits none must clear
    // the text again.
    EXPECT_EQ(model->omitidosTexto(), QStringLiteral("2 impressoras não puderam ser lidas e foram omitidas."));

    fake.omitidas = 0;
    model->atualizar();
    test::drainEvents();
    EXPECT_TRUE(model->omitidosTexto().isEmpty());
}

TEST_F(ImpressorasModelTest, theSwitchSendsTheNewStateAndGoesBackWhenTheBackOfficeRefuses) {
    // The slash in the id shows that the action receives it exactly as stored.
    fake.lista = {impressoraStruct(QStringLiteral("p/1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true)};
    const auto model = open();
    PrinterItemModel &item = *model->itemModel(0);

    test::runTask(item.alternarAsync(false));
    ASSERT_EQ(fake.toggles.size(), 1u);
    EXPECT_EQ(fake.toggles[0].id, QStringLiteral("p/1"));
    EXPECT_EQ(fake.toggles[0].ativo, std::optional<bool>(false));
    EXPECT_EQ(fake.toggles[0].terminalId, QStringLiteral("term-1"));
    EXPECT_EQ(fake.toggles[0].authToken, QStringLiteral("T"));
    EXPECT_EQ(fake.toggles[0].baseurl, std::optional<QString>(QStringLiteral("http://127.0.0.1:9/api/v1")));
    EXPECT_FALSE(item.ativo());
    EXPECT_EQ(item.terminalId(), QStringLiteral("term-1"));
    // A toggle that succeeds raises no sheet; only the failures below do.
    EXPECT_TRUE(notifier.sheets.isEmpty());

    const QString aviso = QStringLiteral("Erro | ") + PrinterItemModel::falhaAoAlternar;
    const struct {
        const char *what;
        int status;
        bool semTerminal;
    } falhas[] = {{"server error", 500, false}, {"no answer", -1, false}, {"not found", 404, false},
                  {"no terminal context", 200, true}};
    for (const auto &f : falhas) {
        SCOPED_TRACE(f.what);
        notifier.sheets.clear();
        // Assigned rather than pushed, so each case starts with exactly one answer. The last case
        // never consumes its 200, because the missing terminal throws before the toggle is sent.
        fake.statusDoToggle = {f.status};
        fake.semTerminal = f.semTerminal;
        // The recorded toggles pile up across cases: one from the switch-off above, then 2, 3 and
        // 4 after the three refused calls, and still 4 when there is no terminal.
        const size_t enviados = fake.toggles.size();
        // A new spy per case, so the count of 2 covers this attempt alone.
        QSignalSpy moved(&item, &PrinterItemModel::ativoChanged);
        test::runTask(item.alternarAsync(true));
        EXPECT_FALSE(item.ativo());
        EXPECT_EQ(moved.count(), 2) << "on at once, then back";
        EXPECT_EQ(notifier.sheets, QStringList{aviso});
        EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::error);
        EXPECT_EQ(fake.toggles.size(), enviados + (f.semTerminal ? 0 : 1));
    }
    EXPECT_EQ(fake.leituras, 1) << "the switch neither writes nor reloads the list";
}

TEST_F(ImpressorasModelTest, aRowOpensTheFormWithItsRecordAndTheBackArrowLeadsToConfigurar) {
    ImpressoraEntityStruct cozinha =
        impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true);
    cozinha.setWindowsPrinterName(QStringLiteral("POS-80"));
    fake.lista = {cozinha};
    const auto model = open();
    // The list has one row, so index 3 is out of range and must navigate nowhere; the single
    // replacement asserted below comes from abrir(0).
    model->abrir(3);
    model->abrir(0);
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    const test::FakeRouter::Navigation &form = router.replaced[0];
    EXPECT_EQ(form.name, QStringLiteral("Impressoras-config"));
    EXPECT_EQ(form.query.value(QStringLiteral("isEditing")), QStringLiteral("true"));
    // The record travels as a serialised query parameter. Checking windowsPrinterName after
    // decoding shows that the whole record is carried, including a field the row checks never
    // read.
    const auto record = deserializeParam<ImpressoraEntityStruct>(form.query.value(QStringLiteral("fromEdition")));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->id(), QStringLiteral("p1"));
    EXPECT_EQ(record->windowsPrinterName(), QStringLiteral("POS-80"));
    EXPECT_TRUE(record->ativo());
    ASSERT_TRUE(form.transition.has_value());
    EXPECT_EQ(form.transition->transitionType, TransitionType::RightToLeft);
    EXPECT_EQ(form.transition->duration, 100ms);

    model->voltar();
    test::drainEvents();
    // Going back replaces the page as well, so it adds a second entry to the same list.
    ASSERT_EQ(router.replaced.size(), 2u);
    EXPECT_EQ(router.replaced[1].name, QStringLiteral("Configurar"));
}

} // namespace
} // namespace pdv
