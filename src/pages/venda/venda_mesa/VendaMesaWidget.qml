import QtQuick
import QtQuick.Controls
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// One table's sale: the shared layout over the table's model, its navigation bar, and the notice shown
// while a shared table is still on its way from the server.
Page {
    id: root
    objectName: "vendaMesaPage"

    required property VendaMesaModel pageModel

    readonly property bool _wide: ResponsiveLayout.useWideLandscapeLayout(
                                      root.Window.width > 0 ? root.Window.width : root.width,
                                      root.Window.height > 0 ? root.Window.height : root.height)

    background: Rectangle {
        color: "white"
    }

    VendaScreenLayout {
        id: layout
        anchors.fill: parent
        pageModel: root.pageModel
        navBar: Component {
            NavBarSalesWidget {
                barModel: root.pageModel.navBarSales
                // The wide arrangement leaves the refusals to the screen's own gate.
                notReady: !root._wide && !root.pageModel.mesaReady
            }
        }
    }

    FalhasImpressaoContador {
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Rectangle {
        objectName: "mesaSyncingHint"
        visible: root.pageModel.syncingHint
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 112
        width: hintText.implicitWidth + 32
        height: 40
        radius: 20
        color: "#E6171A1C"

        Text {
            id: hintText
            anchors.centerIn: parent
            font.family: "Nunito"
            font.pixelSize: 15
            font.bold: true
            color: "white"
            text: "Sincronizando mesa, aguarde..."
        }
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(function () { root.pageModel.start() }) // qmllint disable type
}
