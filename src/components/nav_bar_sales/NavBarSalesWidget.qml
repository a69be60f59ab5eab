import QtQuick
import Pdv

// The bottom bar of the sale screens: "Ações" opens the sales menu, "Conta" the bill, the round button
// pays, "Salvar" saves through the screen. While not ready every control only runs the screen's notice.
TovraBottomBarBase {
    id: root
    objectName: "navBarSales"

    required property NavBarSalesModel barModel
    // The screen's sale is not ready yet (a shared table still coming from the server).
    property bool notReady: false

    Binding {
        target: root.barModel
        property: "notReady"
        value: root.notReady
    }

    isBlocked: root.notReady
    blockedTapAction: function () { root.barModel.notReadyTapped() }
    menuBuilder: Component {
        FloatingSalesMenuWidget {}
    }
    menuSelectedAction: function (intent) {
        return root.barModel.handleFloatingMenuIntent(intent)
    }
    leftItems: [
        TovraBottomBarItem {
            label: "Conta"
            svg: TovraIconDrawer.conta
            tapAction: function () {
                return root.barModel.conta()
            }
        }
    ]
    centerAction: TovraBottomBarCenterAction {
        svg: TovraIconDrawer.pagamento
        tapAction: function () {
            return root.barModel.pagar()
        }
    }
    rightItems: [
        TovraBottomBarItem {
            label: "Salvar"
            svg: TovraIconDrawer.salvar
            strokeWidth: 7
            isLoading: root.barModel.saving
            tapAction: function () {
                return root.barModel.salvar()
            }
        },
        TovraBottomBarItem {
            label: "Comandas"
            svg: TovraIconDrawer.comandas
            opacity: 0
        }
    ]
}
