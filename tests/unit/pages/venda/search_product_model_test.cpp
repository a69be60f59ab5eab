// The product search's model over a real menu database: typed searches through the debounce, a
// keyboard-wedge reader's keys sent to a window as the application delivers them, the camera's codes, and
// the choice of a product; the beep is recorded.
#include "fakes/fake_audio_player.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fixed_database_source.h"
#include "infrastructure/services/audio/audio_player_service.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"
#include "pages/venda/sales_widgets/search_product/search_product_model.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "unit/core/cardapio/menu_rows.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

using std::chrono::milliseconds;

// The code stored for p-pizza in the fixture, so an accepted read narrows the list to "Pizza
// Calabresa".
const QString kEan13 = QStringLiteral("7891000100103");

// Joins a real menu database to a virtual clock, fake dialogs and a window that receives keys.
// Debounce and reader timing follow the clock, but listings end on their own, so tests wait for
// them with waitUntil.
class SearchProductModelTest : public ::testing::Test {
protected:
    // Four products of which two can be listed: one is inactive by ativo, another by ativoLocal.
    // Coca has the lower ordem and comes first although it is inserted second.
    SearchProductModelTest() {
        putGrupoProdutos(menu.c(), {QStringLiteral("gp1"), QStringLiteral("Pizzas"), 1});
        putGrupoProdutos(menu.c(), {QStringLiteral("gp2"), QStringLiteral("Bebidas"), 2});
        putProduto(menu.c(), {.id = QStringLiteral("p-pizza"), .nome = QStringLiteral("Pizza Calabresa"), .grupo = QStringLiteral("gp1"), .ordem = 2, .ean = kEan13});
        putProduto(menu.c(), {.id = QStringLiteral("p-coca"), .nome = QStringLiteral("Coca"), .grupo = QStringLiteral("gp2"), .ordem = 1, .ean = QStringLiteral("78912345")});
        putProduto(menu.c(), {.id = QStringLiteral("p-velho"), .nome = QStringLiteral("Pizza Velha"), .grupo = QStringLiteral("gp1"), .ordem = 3, .ativo = false});
        putProduto(menu.c(), {.id = QStringLiteral("p-local"), .nome = QStringLiteral("Pizza Local"), .grupo = QStringLiteral("gp1"), .ordem = 4, .ativoLocal = false});
        // The same clock fills two services so that timestamps and timers move together. The last
        // callback reads the editing member when it is called, so a test can flip it after the
        // model exists.
        model = std::make_unique<SearchProductModel>(
            SearchProductServices{clock, clock, dialogs, databases, [] { return true; }, [this] { return editing; }},
            [this](ProdutoEntityStruct p) { return escolher(std::move(p)); }, scanUseCase());
    }

    // The audio player ends up owned deep inside the use case, so the shared beeps list is what
    // lets the test see what was played.
    std::unique_ptr<ProcessBarcodeScanUseCase> scanUseCase() {
        return std::make_unique<ProcessBarcodeScanUseCase>(
            std::make_unique<BarcodeService>(std::make_unique<AudioPlayerService>(
                QStringLiteral("audios/bip.wav"), std::make_unique<FakeAudioPlayer>(beeps))),
            clock);
    }

    QCoro::Task<> escolher(ProdutoEntityStruct p) {
        // Recorded before the possible throw, so a refused choice is still listed here.
        escolhidos << p.nome;
        if (falharEscolha) throw ValidationDomainError(QStringLiteral("Produto sem preço"));
        co_return;
    }

    QStringList nomes() const {
        QStringList out;
        for (const ProdutoEntityStruct &p : model->produtos()) out << p.nome;
        return out;
    }
    int beepCount() const { return int(beeps->filter(QStringLiteral("play")).size()); }

    /// The keys as a wedge reader types them into the window, `gap` apart, Enter last when asked.
    void typeKeys(const QString &keys, milliseconds gap, bool enter = true) {
        for (const QChar ch : keys) {
            // Digits map to consecutive Qt key codes. Any other character is sent as Key_A, with
            // the real character carried in the event's text.
            QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A, Qt::NoModifier,
                            QString(ch));
            // sendEvent delivers at once and passes through the application's event filters, so
            // the key is handled before the clock moves on.
            QCoreApplication::sendEvent(&window, &press);
            // The gap also follows the last character, so Enter arrives one gap after it.
            clock.advance(gap);
        }
        if (enter) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(&window, &press);
        }
        drainEvents();
    }

    /// Lets the debounce fire and the listing it started end.
    void settleSearch() {
        clock.advance(SearchProductModel::searchDebounce);
        drainEvents();
        // The condition never holds, so this just spends its limit letting events run, for a
        // listing that the virtual clock can't finish.
        waitUntil([] { return false; }, 50);
    }

    // Declared before databases, which is initialised from it.
    MenuDbFile menu;
    FixedDatabaseSource databases{menu.db()};
    VirtualTime clock;
    FakeDialogHost dialogs;
    QWindow window;
    bool editing = false;
    bool falharEscolha = false;
    QStringList escolhidos;
    std::shared_ptr<QStringList> beeps = std::make_shared<QStringList>();
    // Declared last and so destroyed first, while the clock, dialogs and database it was given
    // still exist.
    std::unique_ptr<SearchProductModel> model;
};

// A missing price is entered as 0.0 and shows as R$ 0,00. The camera panel is the available width
// less 40 (500 gives 460), never under 280 nor over 560.
TEST(SearchProductLook, pricesAndTheCameraPanelsWidth) {
    const std::pair<std::optional<double>, QString> precos[] = {
        {10.5, "R$ 10,50"}, {12, "R$ 12,00"}, {7, "R$ 7,00"}, {std::nullopt, "R$ 0,00"}, {1234.25, "R$ 1.234,25"}};
    for (const auto &[valor, texto] : precos) {
        ProdutoEntityStruct p;
        p.valor = valor.value_or(0.0);
        EXPECT_EQ(searchProductPreco(p), texto);
    }
    EXPECT_DOUBLE_EQ(searchProductCameraWidth(200), 280);
    EXPECT_DOUBLE_EQ(searchProductCameraWidth(500), 460);
    EXPECT_DOUBLE_EQ(searchProductCameraWidth(1366), 560);
}

TEST_F(SearchProductModelTest, offersTheCameraReaderOnlyWhenThePreferenceHandedOverSaysSo) {
    // The preference comes from the terminal's context: none handed over, or one that can't be read yet (the
    // context not loaded), leaves the reader off and the search working.
    const struct {
        const char *caso;
        // May be empty, and calling an empty std::function throws, so the model has to cope with
        // that as well as with a callback that throws by itself.
        std::function<bool()> leitor;
        bool oferecido;
    } casos[] = {
        {"ligado", [] { return true; }, true},
        {"desligado", [] { return false; }, false},
        {"sem preferência", {}, false},
        {"contexto não carregado", []() -> bool { throw StateError(QStringLiteral("contexto não carregado")); }, false},
    };
    for (const auto &c : casos) {
        const SearchProductModel busca(SearchProductServices{clock, clock, dialogs, databases, c.leitor},
                                       [](ProdutoEntityStruct) -> QCoro::Task<> { co_return; }, scanUseCase());
        EXPECT_EQ(busca.leitorHabilitado(), c.oferecido) << c.caso;
    }
}

// Follows the list through a plain listing, a debounced name search, a partial code and a clear.
// Typed searches must not beep.
TEST_F(SearchProductModelTest, listsTheActiveProductsInMenuOrderAndNarrowsOnTheQuietTypedText) {
    runTask(model->listProducts());
    EXPECT_EQ(nomes(), (QStringList{"Coca", "Pizza Calabresa"}));
    const QVariantMap linha = model->produtosView().front().toMap();
    EXPECT_EQ(linha[QStringLiteral("grupo")], QStringLiteral("Bebidas"));
    EXPECT_EQ(linha[QStringLiteral("preco")], QStringLiteral("R$ 12,50"));

    // "p" at 0 ms and "PIZ" at 60: nothing may change at 159, and the search starts at 160. The
    // match ignores case, since "PIZ" finds "Pizza". Without the restart, the search for "p" would
    // have started at 100.
    model->digitar(QStringLiteral("p"));
    clock.advance(milliseconds(60));
    model->digitar(QStringLiteral("PIZ"));
    clock.advance(milliseconds(99));
    drainEvents();
    EXPECT_EQ(nomes(), (QStringList{"Coca", "Pizza Calabresa"})) << "before the text was quiet for 100 ms";
    clock.advance(milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return nomes() == QStringList{"Pizza Calabresa"}; }, 15'000)) << nomes().join(u',').toStdString();

    // Begins Coca's 78912345 but not the pizza's code, which differs at the fifth digit.
    model->digitar(QStringLiteral("7891234"));   // part of an EAN code
    settleSearch();
    ASSERT_TRUE(waitUntil([&] { return nomes() == QStringList{"Coca"}; }, 15'000));

    // Clearing lists everything again without the clock being advanced, so it does not go through
    // the debounce.
    runTask(model->limparAsync());
    EXPECT_EQ(model->texto(), QString());
    EXPECT_EQ(nomes(), (QStringList{"Coca", "Pizza Calabresa"}));
    EXPECT_EQ(beepCount(), 0);
}

TEST_F(SearchProductModelTest, onlyAWholeEanTypedFastByTheReaderBecomesTheQuery) {
    model->start();
    // The first listing must have ended, or its late rows could be mistaken for the result of a
    // read.
    ASSERT_TRUE(waitUntil([&] { return nomes().size() == 2; }, 15'000));
    const struct {
        const char *what;
        QString keys;
        milliseconds gap;
        bool editing;
        bool found;
    } cases[] = {
        {"12 digits", QStringLiteral("789100010010"), milliseconds(20), false, false},
        {"a letter", QStringLiteral("789100010010A"), milliseconds(20), false, false},
        {"3 characters", QStringLiteral("789"), milliseconds(20), false, false},
        {"an 80 ms pause between keys", kEan13, milliseconds(80), false, false},
        {"keys going into the search field", kEan13, milliseconds(20), true, false},
        {"13 digits, each within 80 ms", kEan13, milliseconds(79), false, true},
    };
    // The cases share one model, so the accepted read has to come last: the refused ones expect no
    // beep and an empty text. They also follow each other without a pause, so a refused read must
    // leave no digits behind to join the next. The limit lies between 79 ms, accepted, and 80 ms,
    // refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        editing = c.editing;
        typeKeys(c.keys, c.gap);
        if (!c.found) {
            EXPECT_EQ(beepCount(), 0);
            EXPECT_EQ(model->texto(), QString());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return nomes() == QStringList{"Pizza Calabresa"}; }, 15'000));
        EXPECT_EQ(beepCount(), 1);
        EXPECT_EQ(model->texto(), kEan13);
    }
}

// The block counts from the last accepted read and ignores which code it was: a different code
// from the camera is dropped at 2400 ms and accepted at exactly 2500.
TEST_F(SearchProductModelTest, aSecondCodeWithinTwoAndAHalfSecondsIsDroppedWhicheverReaderReadIt) {
    model->start();
    QSignalSpy aplicados(model.get(), &SearchProductModel::textoAplicado);
    typeKeys(kEan13, milliseconds(10));
    ASSERT_TRUE(waitUntil([&] { return aplicados.count() == 1; }, 15'000));

    model->toggleCameraScanner();
    ASSERT_TRUE(model->showCameraScanner());
    clock.advance(milliseconds(2400));
    runTask(model->processScannerInput(QStringLiteral("78912345"), true));
    EXPECT_EQ(aplicados.count(), 1);
    EXPECT_TRUE(model->showCameraScanner()) << "a dropped read leaves the panel open";

    clock.advance(milliseconds(100));
    runTask(model->processScannerInput(QStringLiteral("78912345"), true));
    EXPECT_EQ(aplicados.count(), 2);
    EXPECT_EQ(model->texto(), QStringLiteral("78912345"));
    EXPECT_EQ(nomes(), QStringList{"Coca"});
    EXPECT_FALSE(model->showCameraScanner());

    // Falls within the window opened by the camera's read, so the keys are dropped too. The two
    // beeps match the two applied codes.
    clock.advance(milliseconds(1000));
    typeKeys(kEan13, milliseconds(10));
    EXPECT_EQ(aplicados.count(), 2);
    EXPECT_EQ(beepCount(), 2);
}

TEST_F(SearchProductModelTest, aTappedRowGoesToTheOpenerAfterItsTintThenTheDialogCloses) {
    runTask(model->listProducts());
    QSignalSpy pops(model.get(), &SearchProductModel::popRequested);
    // The task runs up to its first wait at once, which is why the row is already marked on the
    // next line, before the clock moves.
    auto choosing = model->selecionarAsync(1);
    EXPECT_EQ(model->selectedIndex(), 1);
    model->selecionar(0);   // a second tap while the first is going on launches nothing more
    // The opener is called at 80 ms and not at 79, leaving the tint time to be seen.
    clock.advance(milliseconds(79));
    drainEvents();
    EXPECT_TRUE(escolhidos.isEmpty());
    clock.advance(milliseconds(1));
    runTask(std::move(choosing));
    EXPECT_EQ(escolhidos, QStringList{"Pizza Calabresa"});
    EXPECT_EQ(pops.count(), 1);
}

// A failed choice shows its message, keeps the dialog open and leaves the row marked. A failed
// listing adds a second error and keeps the old rows instead of emptying the list.
TEST_F(SearchProductModelTest, failuresAreShownTheListKeepsItsRowsAndTheDialogStaysOpen) {
    runTask(model->listProducts());
    QSignalSpy pops(model.get(), &SearchProductModel::popRequested);
    falharEscolha = true;
    auto choosing = model->selecionarAsync(0);
    clock.advance(SearchProductModel::selectionDelay);
    runTask(std::move(choosing));
    EXPECT_EQ(dialogs.errors, QStringList{"Produto sem preço"});
    EXPECT_EQ(pops.count(), 0);
    EXPECT_EQ(model->selectedIndex(), 0);

    // Removing the table makes the next listing fail inside the database itself.
    menu.c().execute(QStringLiteral("DROP TABLE produto"));
    runTask(model->listProducts(QStringLiteral("coca")));
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(nomes(), (QStringList{"Coca", "Pizza Calabresa"}));
}

} // namespace
} // namespace pdv::test
