import QtQuick
import QtQuick.Layouts
import Pdv

// The card a sales settings sheet shows: its title and subtitle, its sections, then "Fechar" and "Salvar".
Item {
    id: root

    required property ReservedSheetModel sheetModel
    property string title
    property string subtitle
    default property alias sections: body.data

    implicitHeight: card.height + 32

    // A tap outside the fields takes the focus from them, which also closes the on-screen keyboard.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Rectangle {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(600, root.width - 32)
        height: column.implicitHeight + 40
        radius: 16
        color: "white"

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 20
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                StyledText {
                    textStyle: Theme.headlineSmall
                    text: root.title
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.labelMedium
                    fallbackColor: Theme.secondaryText
                    text: root.subtitle
                    wrapMode: Text.Wrap
                }
            }
            ColumnLayout {
                id: body
                Layout.fillWidth: true
                spacing: 16
            }
            ReservedButtonsRow {
                Layout.fillWidth: true
                fecharAction: function () { return root.sheetModel.fechar() }
                salvarAction: function () { return root.sheetModel.salvar() }
            }
        }
    }
}
