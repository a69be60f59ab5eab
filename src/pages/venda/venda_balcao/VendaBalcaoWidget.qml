import QtQuick
import QtQuick.Controls
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// A counter sale: the shared sale layout over the counter's model and its navigation bar.
Page {
    id: root
    objectName: "vendaBalcaoPage"

    required property VendaBalcaoModel pageModel

    background: Rectangle {
        color: "white"
    }

    VendaScreenLayout {
        anchors.fill: parent
        pageModel: root.pageModel
        navBar: Component {
            NavBarSalesWidget {
                barModel: root.pageModel.navBarSales
            }
        }
    }

    FalhasImpressaoContador {
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(function () { root.pageModel.start() }) // qmllint disable type
}
