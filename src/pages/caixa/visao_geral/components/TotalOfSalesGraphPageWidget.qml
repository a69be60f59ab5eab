import QtQuick
import QtQuick.Layouts
import Pdv

// A figure of the overview: a white card with its caption and value under a circle of the card's colour.
Item {
    id: root

    // The overview hands its own model; a card shown alone uses one of its own.
    property TotalOfSalesGraphPageModel cardModel: null
    property color cardColor: "#006699"
    property int iconMode: TotalOfSalesGraphPageModel.Absent
    property string title
    property string value
    // NaN: the default size.
    property real valueSize: NaN

    readonly property TotalOfSalesGraphPageModel ownModel: TotalOfSalesGraphPageModel {}
    readonly property TotalOfSalesGraphPageModel _model: root.cardModel !== null ? root.cardModel : root.ownModel

    implicitWidth: 200
    implicitHeight: 200

    Rectangle {
        id: cartao
        objectName: "totalCard"
        anchors.fill: parent
        anchors.topMargin: 26
        radius: 12
        color: "white"

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 28
            anchors.bottomMargin: 14
            spacing: 0

            Item { Layout.fillHeight: true }
            Text {
                objectName: "totalTitulo"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.bodyMedium.font.family
                font.pixelSize: 13
                color: Theme.primaryText
                text: root._model.tituloExibido(root.title)
            }
            Item { Layout.fillHeight: true }
            Text {
                objectName: "totalValor"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.bodyMedium.font.family
                font.pixelSize: root._model.tamanhoValor(root.valueSize)
                font.weight: Font.DemiBold
                color: root.cardColor
                text: root._model.valorExibido(root.value)
            }
            Item { Layout.fillHeight: true }
        }
    }

    Rectangle {
        objectName: "totalCirculo"
        width: 45
        height: 45
        radius: 22.5
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 26 - 22.5
        color: root.cardColor

        Text {
            objectName: "totalIcone"
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 24
            color: root._model.iconColor(root.iconMode)
            text: MdiFont.glyph(root._model.iconName(root.iconMode))
        }
    }
}
