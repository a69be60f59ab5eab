#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/venda_structs.h"

#include <QString>
#include <QVariant>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class ActionFailureReporter;
class Router;

/// The entries of the sales menu, by their index.
enum class FloatingSalesMenuIntent { identifyVenda = 0, cancelVenda = 1, historicoImpressoes = 2, historicoVendas = 3 };
/// "FloatingSalesMenuIntent.identifyVenda"
[[nodiscard]] QString toString(FloatingSalesMenuIntent intent);
/// The intent the menu answered (its index); none for anything else, a tap beside the entries included.
[[nodiscard]] std::optional<FloatingSalesMenuIntent> floatingSalesMenuIntentFrom(const QVariant &value);

/// The model of FloatingSalesMenuWidget.qml: the menu keeps nothing between openings and knows nothing of
/// the sale; the bar carries the chosen intent out.
class FloatingSalesMenuModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sales bar's model")
public:
    using PageModel::PageModel;
};

/// What the sales bar gives the handler of a chosen intent, at the time of the choice.
struct FloatingSalesMenuContext {
    VendaEntityStruct venda;
    /// The table sale is still being synchronised: the cancel only shows the syncing message.
    bool sincronizando = false;
    std::function<void()> showSyncingMessage;
    /// The screen's cancel action.
    std::function<QCoro::Task<>()> cancelVenda;
    /// Hands the screen its new current sale.
    std::function<void(VendaEntityStruct)> onVendaChanged;
    /// Redraws the bar; may be left empty.
    std::function<void()> rebuild;
};

/// What the handler reaches beyond the bar: the router, the error sheet, and the two screens the menu opens,
/// which the sale screens hand over (openIdentifyVenda and openHistoricoImpressoes in app_kit/nav).
struct FloatingSalesMenuServices {
    using OpenIdentify = std::function<QCoro::Task<std::optional<SalesActionReturnStruct>>(VendaEntityStruct venda)>;
    /// Pushes the print history of a kind of sale, for a table its sale.
    using OpenHistoricoImpressoes =
        std::function<void(Router &router, TipoVenda tipoVenda, OptionalUsuario usuarioPdv, std::optional<QString> vendaId)>;
    Router &router;
    ActionFailureReporter &reporter;
    OpenIdentify openIdentify;
    OpenHistoricoImpressoes openHistoricoImpressoes;
};

/// Carries the chosen intent out for the sales bar. A failure of the identification dialog or of the cancel
/// action is logged and shown in the error sheet, and leaves the sale as it was.
[[nodiscard]] QCoro::Task<> handleFloatingSalesMenuIntent(FloatingSalesMenuServices services,
                                                          FloatingSalesMenuIntent intent,
                                                          FloatingSalesMenuContext context);

} // namespace pdv
