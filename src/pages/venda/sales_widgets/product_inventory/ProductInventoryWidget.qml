import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// One product of the menu, read only: its name, price and description and the stock box. "Fechar" or a tap
// outside closes it.
DialogFrame {
    id: root

    required property ProductInventoryModel model

    width: Math.min(600, (root.parent ? root.parent.width : 632) - 32)
    topMargin: 36

    // The content's parts name each other; it is made with the control either way.
    contentItem: Item { // qmllint disable deferred-property-id
        id: box
        objectName: "productInventoryCard"
        implicitHeight: column.implicitHeight + 60

        // A tap in the pop-up outside a control takes the keyboard focus away.
        MouseArea {
            readonly property bool tapAway: true
            anchors.fill: parent
            onClicked: box.forceActiveFocus()
        }
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 28
            radius: 16
            color: "white"
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: "#7B2CBF"
            Text {
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: 30
                color: "white"
                text: MdiFont.glyph("package-variant-closed")
            }
        }
        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 64
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 12

            Text {
                objectName: "estoqueTitulo"
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 20
                font.bold: true
                color: "#003366"
                text: "Estoque"
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                radius: 8
                color: "#003366"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 12
                    Flickable {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        contentWidth: nome.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        clip: true
                        Text {
                            id: nome
                            objectName: "produtoNome"
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 16
                            font.bold: true
                            color: "white"
                            text: root.model.nome
                        }
                    }
                    Text {
                        objectName: "produtoValor"
                        font.pixelSize: 16
                        color: "white"
                        text: root.model.valor
                    }
                }
            }
            Text {
                font.pixelSize: 14
                font.bold: true
                color: "#003366"
                text: "Descrição:"
            }
            Text {
                objectName: "produtoDescricao"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                color: "#57636C"
                text: root.model.descricao
                maximumLineCount: 6
                elide: Text.ElideRight
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 140
                Layout.preferredHeight: 90
                radius: 10
                color: "white"
                border.color: "#D8E4EE"
                border.width: 1
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 0
                    Text {
                        objectName: "estoqueQuantidade"
                        Layout.alignment: Qt.AlignHCenter
                        font.pixelSize: 32
                        font.bold: true
                        color: "#003366"
                        text: "0"
                    }
                    Text {
                        objectName: "estoqueUnidade"
                        Layout.alignment: Qt.AlignHCenter
                        font.pixelSize: 14
                        color: "#57636C"
                        text: "UN"
                    }
                }
            }
            TovraBaseButton {
                objectName: "fecharButton"
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                text: "Fechar"
                pressAction: function () {
                    root.finish(true)
                }
            }
        }
    }
}
