pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pdv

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
