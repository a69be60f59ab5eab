import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The complement form: name, description, Status and, behind "Modifica valor", how and by how much the
// complement changes the item's price, previewed in the header as the operator edits.
Page {
    id: root

    required property CadastroNovoComplementoModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "cadastroNovoComplementoPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    // A sign that turns once around its centre when it is first shown.
    component ImpactoIcone: Text {
        id: icone
        required property string sinal
        font.family: MdiFont.family
        font.pixelSize: 24
        text: MdiFont.glyph(icone.sinal)
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 500
            easing.type: Easing.InOutQuint
        }
    }

    header: ToolBar {
        Material.background: "white"
        Material.elevation: 0
        height: 56

        AppIconButton {
            objectName: "voltarButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow-left"
            borderRadius: 20
            action: function () { root.pageModel.voltar() }
        }
        StyledText {
            objectName: "formTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: root.pageModel.titulo
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: root.sideMargin
            y: 16
            width: scroll.width - 2 * root.sideMargin
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 80
                radius: 16
                color: "white"

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    Rectangle {
                        objectName: "badge"
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: root.pageModel.badgeFundo
                        ImpactoIcone {
                            objectName: "badgeSinal"
                            anchors.centerIn: parent
                            sinal: root.pageModel.badgeSinal
                            color: root.pageModel.badgeCor
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        StyledText {
                            objectName: "nomeCabecalho"
                            Layout.fillWidth: true
                            textStyle: Theme.titleMedium
                            color: Theme.primaryText
                            text: root.pageModel.nomeCabecalho
                        }
                        RowLayout {
                            Layout.preferredWidth: 280
                            Layout.maximumWidth: 280
                            StyledText {
                                objectName: "descricaoCabecalho"
                                Layout.fillWidth: true
                                textStyle: Theme.bodySmall
                                fallbackColor: Theme.secondaryText
                                text: root.pageModel.descricaoCabecalho
                            }
                            StyledText {
                                objectName: "valorCabecalho"
                                visible: root.pageModel.valorCabecalhoVisivel
                                textStyle: Theme.bodySmall
                                fallbackColor: root.pageModel.badgeCor
                                text: root.pageModel.valorCabecalho
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: fields.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: fields
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    CadastroSwitchRow {
                        objectName: "statusSwitch"
                        Layout.fillWidth: true
                        title: "Status"
                        subtitle: "Ative ou desative o complemento"
                        checked: root.pageModel.statusValue
                        onToggled: (checked) => root.pageModel.statusValue = checked
                    }
                    CadastroFormField {
                        objectName: "nomeField"
                        Layout.fillWidth: true
                        controller: root.pageModel.nomeTextFieldTextController
                        label: "Nome do Complemento"
                        hint: "Digite o nome que aparecerá no PDV"
                        errorText: root.pageModel.nomeErro
                    }
                    CadastroSwitchRow {
                        objectName: "modificaValorSwitch"
                        Layout.fillWidth: true
                        title: "Modifica valor"
                        subtitle: "Ative para ajustar o valor"
                        checked: root.pageModel.modificaValor
                        onToggled: (checked) => root.pageModel.modificaValor = checked
                    }

                    ColumnLayout {
                        objectName: "valorBloco"
                        Layout.fillWidth: true
                        visible: root.pageModel.modificaValor
                        spacing: 4
                        StyledText {
                            textStyle: Theme.labelMedium
                            fallbackColor: Theme.secondaryText
                            text: "Valor a ser ajustado"
                        }
                        StyledText {
                            Layout.fillWidth: true
                            textStyle: Theme.bodySmall
                            fallbackColor: Theme.secondaryText
                            wrapMode: Text.Wrap
                            text: "Precione o botão para  escolher o tipo de ajuste"
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            CadastroMoneyField {
                                id: valorField
                                objectName: "valorField"
                                Layout.fillWidth: true
                                placeholderText: "Digite o valor "
                                controller: root.pageModel.valorTextFieldTextController
                                onEdited: (texto) => root.pageModel.valorEditado(texto)
                                onConcluded: root.pageModel.valorConcluido()
                            }
                            AbstractButton {
                                id: impactoBotao
                                objectName: "impactoBotao"
                                implicitWidth: 48
                                implicitHeight: 48
                                focusPolicy: Qt.NoFocus
                                readonly property string sinal: root.pageModel.botaoAumenta ? "plus" : "minus"
                                readonly property color cor: root.pageModel.botaoAumenta ? "#14AE5C" : "#C34848"
                                background: Rectangle {
                                    radius: 24
                                    color: Qt.rgba(impactoBotao.cor.r * 0.1 + 0.9, impactoBotao.cor.g * 0.1 + 0.9,
                                                   impactoBotao.cor.b * 0.1 + 0.9, 1)
                                }
                                contentItem: Item {
                                    ImpactoIcone {
                                        objectName: "impactoBotaoSinal"
                                        anchors.centerIn: parent
                                        sinal: impactoBotao.sinal
                                        color: impactoBotao.cor
                                    }
                                }
                                onClicked: root.pageModel.alternarImpacto()
                            }
                        }
                    }

                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        StyledText {
                            textStyle: Theme.labelMedium
                            fallbackColor: Theme.secondaryText
                            text: "Descrição"
                        }
                        TextArea {
                            placeholderTextColor: Theme.subText
                            id: descricao
                            objectName: "descricaoField"
                            width: parent.width
                            placeholderText: "Descreva o Complemento"
                            font: Theme.bodyMedium.font
                            wrapMode: TextEdit.Wrap
                            // Clear of the border drawn around it.
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 12
                            bottomPadding: 12
                            height: Math.min(descricao.implicitHeight, descricao.font.pixelSize * 1.5 * 4 + 24)
                            Component.onCompleted: descricao.text = root.pageModel.descricaoTextFieldTextController.text
                            onTextChanged: {
                                if (root.pageModel.descricaoTextFieldTextController.text !== descricao.text)
                                    root.pageModel.descricaoTextFieldTextController.text = descricao.text
                            }
                            background: Rectangle {
                                implicitHeight: 48
                                radius: 8
                                color: "white"
                                border.width: descricao.activeFocus ? 2 : 1
                                border.color: descricao.activeFocus ? Theme.primary : "#CCCCCC"
                            }
                        }
                    }
                }
            }

            AppButton {
                objectName: "salvarButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200
                Layout.preferredHeight: 40
                Material.background: "#003366"
                Material.foreground: "white"
                onClicked: {
                    if (!root.pageModel.salvando)
                        root.pageModel.salvar()
                }
                contentItem: Item {
                    implicitHeight: 24
                    Text {
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Theme.titleSmall.font
                        color: "white"
                        text: "Salvar"
                        visible: !root.pageModel.salvando
                    }
                    BusyIndicator {
                        objectName: "salvarBusy"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        running: root.pageModel.salvando
                        visible: root.pageModel.salvando
                        Material.accent: "white"
                    }
                }
            }
        }
    }
}
