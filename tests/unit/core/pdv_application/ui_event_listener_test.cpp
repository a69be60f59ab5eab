// Where the payment loop leads the screen: the payment page with the sale and its notice, or the sheet
// over the payment page already shown.
#include "backend/schema/structs/action_result_structs.h"
#include "core/pdv_application/events/events/payment_events.h"
#include "core/pdv_application/events/listeners/ui_event_listener.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv::ui_event_listener_test {
namespace {

// Records what the listener asks for instead of navigating. Reading the route and replacing the
// page both throw while hasRouter is false, whereas the sheet is recorded regardless.
class RecordingNavigator final : public PaymentScreenNavigator {
public:
    bool hasRouter = true;
    QString route = QStringLiteral("/vendaBalcao");
    std::vector<std::pair<QString, QMap<QString, QString>>> replaced;
    QStringList sheets;

    [[nodiscard]] QString currentBaseRoute() const override {
        requireRouter();
        return route;
    }
    void replaceNamed(const QString &name, const QMap<QString, QString> &query) override {
        requireRouter();
        replaced.emplace_back(name, query);
    }
    void showErrorSheet(const QString &message, const QString &title) override { sheets << title + u'|' + message; }

private:
    void requireRouter() const {
        if (!hasRouter) {
            throw ValidationDomainError(
                QStringLiteral("Router global está indefinido, chame o método init antes de utiliza-lo"));
        }
    }
};

VendaEntityStruct venda() {
    VendaEntityStruct v;
    v.setId(QStringLiteral("venda-1"));
    v.setTipoVenda(QStringLiteral("balcao"));
    return v;
}

// Turns the query's notice text back into a struct, so tests compare fields and not JSON text. The
// bytes stay in a named variable because the parser is given a bare pointer into them.
NotificationInfoStruct notificationOf(const QMap<QString, QString> &query) {
    const QByteArray text = query.value(QStringLiteral("notification")).toUtf8();
    return NotificationInfoStruct::fromSerializableMap(Json::parse(text.constData()));
}

class UIEventListenerTest : public ::testing::Test {
protected:
    UIEventListenerTest() {
        listener.listen();
        // Listening twice must act as listening once; otherwise each event would navigate twice
        // and the size checks below would fail.
        listener.listen();
    }

    // The clock and the navigator are declared before the listener because it is built from both,
    // and it is destroyed before them.
    VirtualTime time;
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    UIEventListener listener{navigator, time};
};

TEST_F(UIEventListenerTest, aConfirmedPaymentOpensThePaymentPageWithItsNoticeWhenAsked) {
    // The two events differ only in the last argument, which decides whether the page receives a
    // notice.
    AppEventBus::emit(NavigateOnPaymentSuccessEvent(venda(), true));
    AppEventBus::emit(NavigateOnPaymentSuccessEvent(venda(), false));
    test::drainEvents();

    // Delivery order matters below: entry 0 belongs to the event with a notice and entry 1 to the
    // one without.
    ASSERT_EQ(navigator->replaced.size(), 2u);
    const auto &[name, query] = navigator->replaced[0];
    EXPECT_EQ(name, QStringLiteral("PagamentoInicio"));
    EXPECT_EQ(query.value(QStringLiteral("tipoVenda")), QStringLiteral("balcao"));
    // The whole sale travels in the query as serialized text, so it must equal the text of a
    // freshly built identical sale.
    EXPECT_EQ(query.value(QStringLiteral("vendaContextParameter")), venda().serialize());
    const NotificationInfoStruct aviso = notificationOf(query);
    EXPECT_EQ(aviso.type(), schema::TiposDeNotificacao::success);
    EXPECT_EQ(aviso.tittle(), QStringLiteral("Pagamento confirmado"));
    EXPECT_EQ(aviso.message(), QStringLiteral("Pagamento confirmado com sucesso"));
    // The PagBank flow shows its own notice.
    EXPECT_FALSE(navigator->replaced[1].second.contains(QStringLiteral("notification")));
}

TEST_F(UIEventListenerTest, aFailureOnThePaymentPageShowsTheSheetASecondLaterWithoutNavigating) {
    navigator->route = QStringLiteral("/pagamentoInicio");
    AppEventBus::emit(NavigateOnPaymentFailEvent(venda(), QStringLiteral("Pagamento não autorizado")));
    // The event has to be delivered before time moves, so that the listener's wait starts at
    // virtual time 0.
    test::drainEvents();
    EXPECT_TRUE(navigator->replaced.empty());
    // Stopping at 999 ms and then adding 1 pins the delay to exactly 1000 ms.
    time.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(navigator->sheets.isEmpty());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(navigator->sheets, QStringList{QStringLiteral("Erro ao realizar pagamento|Pagamento não autorizado")});
}

TEST_F(UIEventListenerTest, aFailureElsewhereOpensThePaymentPageWithTheError) {
    // The route is left at "/vendaBalcao", so the listener has to open the payment page and send
    // the error along in the query.
    AppEventBus::emit(NavigateOnPaymentFailEvent(venda(), QStringLiteral("Pagamento cancelado")));
    test::drainEvents();
    ASSERT_EQ(navigator->replaced.size(), 1u);
    EXPECT_EQ(navigator->replaced[0].first, QStringLiteral("PagamentoInicio"));
    const NotificationInfoStruct aviso = notificationOf(navigator->replaced[0].second);
    EXPECT_EQ(aviso.type(), schema::TiposDeNotificacao::error);
    EXPECT_EQ(aviso.tittle(), QStringLiteral("Erro ao realizar pagamento"));
    EXPECT_EQ(aviso.message(), QStringLiteral("Pagamento cancelado"));
    // The notice already carries the error, so no sheet may appear as well.
    EXPECT_TRUE(navigator->sheets.isEmpty());
}

TEST_F(UIEventListenerTest, withoutARouterNothingIsShownAndLaterEventsStillArrive) {
    navigator->hasRouter = false;
    AppEventBus::emit(NavigateOnPaymentSuccessEvent(venda(), true));
    AppEventBus::emit(NavigateOnPaymentFailEvent(venda(), QStringLiteral("x")));
    test::drainEvents();
    // Two seconds is past the one-second delay of the sheet, so one merely postponed would have
    // shown up by now.
    time.advance(std::chrono::seconds(2));
    EXPECT_TRUE(navigator->replaced.empty());
    EXPECT_TRUE(navigator->sheets.isEmpty());
    navigator->hasRouter = true;
    AppEventBus::emit(NavigateOnPaymentSuccessEvent(venda(), true));
    test::drainEvents();
    // One entry means that the listener outlived both errors and that the events missed without a
    // router are not replayed.
    EXPECT_EQ(navigator->replaced.size(), 1u);
}

} // namespace
} // namespace pdv::ui_event_listener_test
