import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The closing receipt's printer and the counter sales' order-number range. Nothing is written before
// "Salvar"; the back arrow drops the edits.
Page {
    id: root

    required property PreferenciasModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 5

    objectName: "preferenciasPage"
    background: Rectangle {
        color: Theme.primaryBackground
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
            objectName: "preferenciasTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Preferências"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    component SenhaNumberField: ColumnLayout {
        id: field

        property string label
        property string texto
        property string erro
        signal editado(string texto)

        spacing: 4
        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.labelMedium
            fallbackColor: Theme.secondaryText
            text: field.label
        }
        TextField {
            placeholderTextColor: Theme.subText
            id: input
            objectName: field.objectName + "Input"
            Layout.fillWidth: true
            text: field.texto
            inputMethodHints: Qt.ImhDigitsOnly
            // Five digits hold every allowed value; nothing longer is silently read as empty.
            maximumLength: 5
            validator: RegularExpressionValidator {
                regularExpression: /[0-9]*/
            }
            onTextEdited: field.editado(input.text)
        }
        StyledText {
            objectName: field.objectName + "Erro"
            Layout.fillWidth: true
            visible: field.erro !== ""
            textStyle: Theme.bodySmall
            fallbackColor: Theme.error
            text: field.erro
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: conteudo.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: conteudo
            x: root.sideMargin
            y: 16
            width: parent.width - 2 * root.sideMargin
            spacing: 16

            StyledText {
                Layout.fillWidth: true
                textStyle: Theme.labelLarge
                text: "Impressora de finalização de venda"
            }
            AppDropDown {
                objectName: "impressoraDropDown"
                Layout.fillWidth: true
                implicitHeight: 48
                visible: root.pageModel.carregado
                hintText: root.pageModel.dica
                options: root.pageModel.opcoes
                optionLabels: root.pageModel.rotulos
                controller: root.pageModel.impressoraController
                borderRadius: 8
                borderWidth: 1
                borderColor: Theme.customColor2
                onChanged: (value) => root.pageModel.escolherImpressora(String(value))
            }

            Rectangle {
                id: senhaSection
                objectName: "senhaSection"
                property bool aberta: false

                Layout.fillWidth: true
                visible: root.pageModel.carregado
                implicitHeight: senhaColuna.implicitHeight + 24
                radius: 12
                color: "white"

                ColumnLayout {
                    id: senhaColuna
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        StyledText {
                            objectName: "senhaTitulo"
                            Layout.fillWidth: true
                            textStyle: Theme.titleMedium
                            color: Theme.primaryText
                            text: "Senha da venda"
                            // A larger target for the arrow at the row's end, which is the keyboard's way.
                            TapHandler {
                                readonly property string sameAs: "senhaAbrirButton"
                                onTapped: senhaSection.aberta = !senhaSection.aberta
                            }
                        }
                        AppIconButton {
                            objectName: "senhaAjudaButton"
                            iconName: "help-circle-outline"
                            borderRadius: 20
                            action: function () { ajuda.open() }
                            ToolTip.visible: ajudaHover.hovered
                            ToolTip.text: "Sobre senha da venda"
                            HoverHandler {
                                id: ajudaHover
                            }
                        }
                        AppIconButton {
                            objectName: "senhaAbrirButton"
                            iconName: senhaSection.aberta ? "chevron-up" : "chevron-down"
                            borderRadius: 20
                            action: function () { senhaSection.aberta = !senhaSection.aberta }
                        }
                    }

                    GridLayout {
                        objectName: "senhaCampos"
                        Layout.fillWidth: true
                        visible: senhaSection.aberta
                        columns: senhaSection.width >= 700 ? 3 : 1
                        columnSpacing: 12
                        rowSpacing: 12

                        SenhaNumberField {
                            objectName: "minimoField"
                            Layout.fillWidth: true
                            // Equal shares of the row whatever each one's text.
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: "Número mínimo"
                            texto: root.pageModel.minimo
                            erro: root.pageModel.erroMinimo
                            onEditado: (texto) => root.pageModel.minimo = texto
                        }
                        SenhaNumberField {
                            objectName: "maximoField"
                            Layout.fillWidth: true
                            // Equal shares of the row whatever each one's text.
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: "Número máximo"
                            texto: root.pageModel.maximo
                            erro: root.pageModel.erroMaximo
                            onEditado: (texto) => root.pageModel.maximo = texto
                        }
                        SenhaNumberField {
                            objectName: "proximoField"
                            Layout.fillWidth: true
                            // Equal shares of the row whatever each one's text.
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: "Próximo número"
                            texto: root.pageModel.proximo
                            erro: root.pageModel.erroProximo
                            onEditado: (texto) => root.pageModel.proximo = texto
                        }
                    }
                }
            }

            FFButtonWidget {
                objectName: "salvarButton"
                Layout.alignment: Qt.AlignHCenter
                text: root.pageModel.salvando ? "Salvando..." : "Salvar"
                action: function () { return root.pageModel.salvar() }
                options: FFButtonOptions {
                    width: 200
                    height: 44
                    elevation: 0
                    borderRadius: 8
                    color: Theme.primary
                }
            }
        }
    }

    Popup {
        id: ajuda
        objectName: "senhaAjudaDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(600, root.width - 32)
        modal: true
        focus: true
        padding: 20
        background: Rectangle {
            radius: 16
            color: "white"
        }

        ColumnLayout {
            width: parent.width
            spacing: 12
            StyledText {
                objectName: "senhaAjudaTitulo"
                Layout.fillWidth: true
                textStyle: Theme.titleLarge
                text: "Senha da venda"
            }
            Repeater {
                model: ["Esses campos controlam a numeração da senha impressa na produção e na finalização da venda balcão.",
                        "A sequência sempre segue o próximo número e respeita o intervalo definido entre mínimo e máximo.",
                        "O valor máximo permitido em qualquer campo é 10.000."]
                delegate: StyledText {
                    required property string modelData
                    objectName: "senhaAjudaParagrafo"
                    Layout.fillWidth: true
                    textStyle: Theme.bodyMedium
                    text: modelData
                    wrapMode: Text.Wrap
                }
            }
            FFButtonWidget {
                objectName: "senhaAjudaOk"
                Layout.alignment: Qt.AlignRight
                text: "Ok"
                action: function () { ajuda.close() }
                options: FFButtonOptions {
                    width: 100
                    height: 40
                    elevation: 0
                    borderRadius: 8
                    color: Theme.primary
                }
            }
        }
    }
}
