pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pdv

// One registered client as a card: the header with its name, company name and close cross, then the
// blocks "Documentos", "Contato" and "Endereço" that have something to show.
Rectangle {
    id: root

    property string nome
    property string razaoSocial
    // [{titulo, icone, linhas: [{label, valor}]}], as clienteCardBlocos gives them.
    property var blocos: []
    // function(), or null.
    property var removeAction: null

    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: conteudo.implicitHeight + 2
    radius: 12
    color: "#FAFBFC"
    border.width: 1
    border.color: "#D8E4EE"
    clip: true

    ColumnLayout {
        id: conteudo
        x: 1
        y: 1
        width: root.width - 2
        spacing: 0

        Rectangle {
            objectName: "clienteHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 20
            color: "#EEF2F6"
            RowLayout {
                id: header
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10
                Rectangle {
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 18
                    color: Theme.primary
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 20
                        color: "white"
                        text: MdiFont.glyph("account")
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "clienteNome"
                        Layout.fillWidth: true
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        wrapMode: Text.WordWrap
                        text: root.nome
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    StyledText {
                        objectName: "clienteRazaoSocial"
                        visible: root.razaoSocial !== ""
                        Layout.fillWidth: true
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.secondaryText
                        wrapMode: Text.WordWrap
                        text: root.razaoSocial
                    }
                }
                Rectangle {
                    objectName: "clienteRemover"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 8
                    color: "white"
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 18
                        color: Theme.secondaryText
                        text: MdiFont.glyph("close")
                    }
                    TapHandler {
                        onTapped: TovraControls.run(root.removeAction, "CLIENTE_CARD")
                    }
                }
            }
        }

        Repeater {
            model: root.blocos
            delegate: ColumnLayout {
                id: bloco
                required property var modelData
                required property int index
                objectName: "clienteBloco_" + modelData.titulo
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 8
                spacing: 4

                RowLayout {
                    spacing: 6
                    Text {
                        font.family: MdiFont.family
                        font.pixelSize: 14
                        color: Theme.secondaryText
                        text: MdiFont.glyph(bloco.modelData.icone)
                    }
                    StyledText {
                        textStyle: Theme.labelSmall
                        fallbackColor: Theme.secondaryText
                        text: bloco.modelData.titulo
                    }
                }
                Repeater {
                    model: bloco.modelData.linhas
                    delegate: RowLayout {
                        id: linha
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8
                        StyledText {
                            Layout.preferredWidth: 96
                            textStyle: Theme.bodySmall
                            fallbackColor: Theme.secondaryText
                            text: linha.modelData.label
                        }
                        StyledText {
                            objectName: "clienteValor_" + linha.modelData.label
                            Layout.fillWidth: true
                            textStyle: Theme.bodyMedium
                            wrapMode: Text.WordWrap
                            text: linha.modelData.valor
                        }
                    }
                }
                // The last block keeps the card's rounded bottom; the others end in a divider.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: bloco.index === root.blocos.length - 1 ? 8 : 0
                    implicitHeight: 1
                    color: bloco.index === root.blocos.length - 1 ? "transparent" : "#E3E8EE"
                }
            }
        }
    }
}
