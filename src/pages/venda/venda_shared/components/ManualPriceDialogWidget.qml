import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The price of a product whose price is set at the counter. It only collects and checks the number; the
// screen applies it to the launched line.
DialogFrame {
    id: root
    objectName: "manualPriceDialog"

    required property string nome
    required property string precoInicial
    property string errorText: ""

    width: Math.min(460, (root.parent ? root.parent.width : 492) - 32)

    function aplicar() {
        const price = ManualPriceRules.acceptedPrice(field.text)
        // The message stays until the dialog closes: typing again does not clear it.
        if (isNaN(price))
            root.errorText = "Informe um valor maior que zero."
        else
            root.finish(price)
    }

    onOpened: {
        field.forceActiveFocus()
        field.selectAll()
    }

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
        maxHeight: 360

        DialogHeader {
            iconName: "currency-usd"
            title: "Definir preço manual"
        }
        BodyText {
            objectName: "produtoNome"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: root.nome
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        StyledText {
            Layout.topMargin: 12
            textStyle: TextStyleHelper.override(Theme.labelMedium, {fontFamily: "Nunito", useGoogleFonts: true,
                                                                    color: Theme.secondaryText})
            text: "Novo Preço"
        }
        TextField {
            placeholderTextColor: Theme.subText
            id: field
            objectName: "precoField"
            Layout.fillWidth: true
            text: root.precoInicial
            placeholderText: "Ex: 24,90"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            font.family: "Nunito"
            font.pixelSize: 16
            leftPadding: 12
            rightPadding: 12
            background: Rectangle {
                radius: 12
                color: "white"
                border.width: field.activeFocus ? 2 : 1
                border.color: root.errorText !== "" ? "#F44336" : (field.activeFocus ? Theme.secondary : Theme.secondaryText)
            }
            onAccepted: root.aplicar()
        }
        Text {
            objectName: "precoErro"
            Layout.fillWidth: true
            visible: root.errorText !== ""
            wrapMode: Text.WordWrap
            font.family: "Nunito"
            font.pixelSize: 12
            color: "#F44336"
            text: root.errorText
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            spacing: 12
            DialogButton {
                objectName: "cancelarButton"
                filled: false
                text: "Cancelar"
                action: function () { root.finish(null) }
            }
            DialogButton {
                objectName: "aplicarButton"
                fill: Theme.secondary
                text: "Aplicar"
                action: function () { root.aplicar() }
            }
        }
    }
}
