import QtQuick
import QtQuick.Layouts
import Pdv

// The sale summed up under its lines: increases, fees and discounts on the left (only those above zero),
// the amount to pay on the right, scaled down to fit.
Item {
    id: root

    property real totalAcrescimo: 0
    property real totalTaxas: 0
    property real totalDesconto: 0
    property real valorFinal: 0

    implicitHeight: Math.max(left.implicitHeight, total.implicitHeight)

    ColumnLayout {
        id: left
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width * 0.5
        spacing: 0

        Repeater {
            model: [
                {name: "summaryAcrescimo", label: "Acréscimo: ", value: root.totalAcrescimo},
                {name: "summaryTaxas", label: "Taxas: ", value: root.totalTaxas},
                {name: "summaryDesconto", label: "Desconto:   ", value: root.totalDesconto}
            ]
            delegate: Text {
                required property var modelData
                objectName: modelData.name
                visible: modelData.value > 0
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.family: "Nunito"
                font.pixelSize: 13
                color: "#57636C"
                text: modelData.label + VendaLayout.valor(modelData.value)
            }
        }
    }

    Item {
        anchors.left: left.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Text {
            id: total
            objectName: "summaryTotal"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // Scaled down, never up, to the room it has.
            scale: implicitWidth > parent.width && implicitWidth > 0 ? parent.width / implicitWidth : 1
            transformOrigin: Item.Right
            font.family: "Nunito"
            font.pixelSize: 18
            font.bold: true
            color: "#003366"
            text: "R$ " + VendaLayout.valor(root.valorFinal)
        }
    }
}
