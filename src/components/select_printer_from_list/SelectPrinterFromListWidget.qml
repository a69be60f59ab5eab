pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pdv

// The printer for a print made on demand, and the receipt layout when the caller asks for it. The caller
// shows it centred in a dialog, prints from its action and closes the dialog on closeRequested.
Item {
    id: root

    required property SelectPrinterFromListModel model

    objectName: "selectPrinterFromList"
    implicitWidth: 500
    implicitHeight: Math.min(575, header.implicitHeight)
    width: Math.min(500, parent ? parent.width : 500)
    height: Math.min(575, implicitHeight)

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.model.start()) // qmllint disable type

    TovraHeader {
        id: header
        anchors.fill: parent
        implicitHeight: corpo.implicitHeight + 55
        title: "Selecione a Impressora"
        closeAction: function () { root.model.fechar() }

        ColumnLayout {
            id: corpo
            y: 55
            width: header.width
            height: header.height - 55
            spacing: 12

            // Printers that could not be read are left out; the operator is told how many.
            StyledText {
                objectName: "omitidosTexto"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: text !== ""
                textStyle: Theme.bodyMedium
                fallbackColor: Theme.secondaryText
                wrapMode: Text.WordWrap
                text: root.model.omitidosTexto
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                implicitHeight: root.model.hasImpressoras ? Math.min(lista.contentHeight, 360) : vazio.implicitHeight

                StyledText {
                    id: vazio
                    objectName: "semImpressoras"
                    visible: !root.model.hasImpressoras
                    anchors.centerIn: parent
                    textStyle: Theme.bodyMedium
                    fallbackColor: Theme.secondaryText
                    text: "Nenhuma impressora disponível"
                }

                ListView {
                    id: lista
                    objectName: "impressorasList"
                    visible: root.model.hasImpressoras
                    anchors.fill: parent
                    clip: true
                    spacing: 8
                    model: root.model.impressoras
                    delegate: Rectangle {
                        id: linha
                        required property int index
                        required property string nome
                        required property string ip
                        required property string modelo
                        required property bool selecionada

                        objectName: "impressoraRow" + linha.index
                        width: ListView.view.width
                        implicitHeight: dados.implicitHeight + 20
                        radius: 12
                        color: linha.selecionada ? Qt.rgba(0.33, 0.05, 0.64, 0.08) : "white"
                        border.width: linha.selecionada ? 2 : 1
                        border.color: linha.selecionada ? "#530CA3" : Theme.customColor2

                        RowLayout {
                            id: dados
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.margins: 12
                            spacing: 12

                            Rectangle {
                                implicitWidth: 40
                                implicitHeight: 40
                                radius: 20
                                color: linha.selecionada ? "#530CA3" : "transparent"
                                border.width: 1
                                border.color: "#530CA3"
                                TovraIcon {
                                    anchors.centerIn: parent
                                    svg: TovraIconDrawer.printer
                                    size: 22
                                    color: linha.selecionada ? "white" : "#530CA3"
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                StyledText {
                                    objectName: "impressoraNome"
                                    Layout.fillWidth: true
                                    textStyle: Theme.titleSmall
                                    color: Theme.primaryText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    text: linha.nome
                                }
                                StyledText {
                                    objectName: "impressoraIp"
                                    visible: linha.ip !== ""
                                    textStyle: Theme.bodySmall
                                    fallbackColor: Theme.secondaryText
                                    text: linha.ip
                                }
                                StyledText {
                                    objectName: "impressoraModelo"
                                    visible: linha.modelo !== ""
                                    textStyle: Theme.bodySmall
                                    fallbackColor: Theme.secondaryText
                                    text: linha.modelo
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.model.selecionar(linha.index)
                        }
                        KeyStop {
                            objectName: "impressoraKeys"
                            cornerRadius: parent.radius
                            ringMargin: 0
                            onActivated: root.model.selecionar(linha.index)
                        }
                    }
                }
            }

            RowLayout {
                objectName: "modoImpressao"
                visible: root.model.showPrintMode
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 12

                TovraBaseButton {
                    objectName: "detalhadaButton"
                    Layout.fillWidth: true
                    text: "Detalhada"
                    backgroundColor: root.model.isResumida ? "white" : "#530CA3"
                    foregroundColor: root.model.isResumida ? "#530CA3" : "white"
                    borderColor: "#530CA3"
                    borderWidth: 1.5
                    pressAction: function () { root.model.escolherDetalhada() }
                }
                TovraBaseButton {
                    objectName: "resumidaButton"
                    Layout.fillWidth: true
                    text: "Resumida"
                    backgroundColor: root.model.isResumida ? "#530CA3" : "white"
                    foregroundColor: root.model.isResumida ? "white" : "#530CA3"
                    borderColor: "#530CA3"
                    borderWidth: 1.5
                    pressAction: function () { root.model.escolherResumida() }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                spacing: 12

                TovraCancelarButton {
                    objectName: "cancelarButton"
                    Layout.fillWidth: true
                    pressAction: function () { root.model.fechar() }
                }
                TovraImprimirButton {
                    objectName: "imprimirButton"
                    Layout.fillWidth: true
                    // Dropped while the caller prints, so a second press does nothing.
                    pressAction: root.model.isImprimindo ? null : function () { root.model.imprimir() }
                }
            }
        }
    }
}
