import QtQuick
import Pdv

// The bottom bar of the payment screens: "Ações" opens the payment menu, "Conta" the bill, the check
// finishes through the embedding screen. The bar hands what a dialog returns to the screen.
TovraBottomBarBase {
    id: root
    objectName: "navBarPayment"

    required property NavBarPaymentModel barModel

    backgroundColor: "white"
    isBlocked: false
    menuBuilder: Component {
        FloatingPaymentMenuWidget {}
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
        svg: TovraIconDrawer.confirmar
        strokeWidth: 10
        iconColor: "#530CA3"
        backgroundColor: "#ADDE0B"
        tapAction: function () {
            return root.barModel.finalizar()
        }
    }
}
