pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// How this terminal uses one printer: status, model, connection and what its tickets carry; tried with
// a test print and saved here.
Page {
    id: root

    required property ImpressorasConfigModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "impressorasConfigPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: "white"
        Material.elevation: 0
        height: 56

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppIconButton {
                objectName: "voltarButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "arrow-left"
                borderRadius: 20
                action: function () { return root.pageModel.fechar() }
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: Theme.bodyMedium
                text: "Voltar"
            }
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
        objectName: "formScroll"
        anchors.fill: parent
        anchors.bottomMargin: footer.height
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
                implicitHeight: geral.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: geral
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    CadastroSwitchRow {
                        objectName: "statusSwitch"
                        Layout.fillWidth: true
                        title: "Status"
                        subtitle: "Ative ou desative a impressora"
                        accent: "#B4DD2B"
                        checked: root.pageModel.switchListTileValue
                        onToggled: (checked) => root.pageModel.switchListTileValue = checked
                    }
                    CadastroFormField {
                        objectName: "nomeField"
                        Layout.fillWidth: true
                        controller: root.pageModel.nomeTextController
                        label: "Nome da Impressora"
                        readOnly: true
                        errorText: root.pageModel.nomeErro
                    }
                    AppDropDown {
                        objectName: "modeloDropDown"
                        Layout.fillWidth: true
                        implicitHeight: 48
                        hintText: "Modelo da Impressora"
                        options: root.pageModel.modelos
                        optionLabels: root.pageModel.modelosLabels
                        controller: root.pageModel.modeloImpressoraValueController
                        borderRadius: 8
                        borderWidth: 1
                        borderColor: Theme.customColor2
                    }
                }
            }

            Rectangle {
                objectName: "conexaoSection"
                Layout.fillWidth: true
                visible: root.pageModel.conexaoVisivel
                implicitHeight: conexao.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: conexao
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    StyledText {
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Conexão"
                    }
                    StyledText {
                        Layout.fillWidth: true
                        textStyle: Theme.labelMedium
                        fallbackColor: Theme.secondaryText
                        text: "Especifique as impressoras por tipo de impressão"
                        wrapMode: Text.Wrap
                    }
                    AppRadioButton {
                        objectName: "conexaoRadio"
                        options: ["ethernet", "usb"]
                        controller: root.pageModel.tipoConexaoValueController
                    }
                    StyledText {
                        objectName: "carregandoImpressoras"
                        visible: root.pageModel.usb && root.pageModel.windowsPrinters.length === 0
                        textStyle: Theme.bodyMedium
                        fallbackColor: Theme.secondaryText
                        text: "Carregando impressoras..."
                    }
                    ComboBox {
                        id: windowsPrinter
                        objectName: "windowsPrinterDropDown"
                        Layout.fillWidth: true
                        visible: root.pageModel.usb && root.pageModel.windowsPrinters.length > 0
                        model: root.pageModel.windowsPrinters
                        currentIndex: root.pageModel.windowsPrinters.indexOf(root.pageModel.windowsPrinterEscolhida)
                        onActivated: (index) => root.pageModel.windowsPrinterEscolhida = root.pageModel.windowsPrinters[index]
                        contentItem: Row {
                            leftPadding: 12
                            spacing: 8
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: MdiFont.family
                                font.pixelSize: 20
                                color: Theme.secondaryText
                                text: MdiFont.glyph("printer")
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: windowsPrinter.width - 80
                                font: Theme.bodyMedium.font
                                elide: Text.ElideRight
                                text: windowsPrinter.displayText
                            }
                        }
                        delegate: ItemDelegate {
                            id: printerOption
                            required property int index
                            required property string modelData
                            width: windowsPrinter.width
                            contentItem: Row {
                                spacing: 8
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.family: MdiFont.family
                                    font.pixelSize: 20
                                    color: Theme.secondaryText
                                    text: MdiFont.glyph("printer")
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: printerOption.width - 64
                                    font: Theme.bodyMedium.font
                                    elide: Text.ElideRight
                                    text: printerOption.modelData
                                }
                            }
                        }
                    }
                    CadastroFormField {
                        objectName: "ipField"
                        Layout.fillWidth: true
                        visible: !root.pageModel.usb
                        controller: root.pageModel.ipTextController
                        label: "Endereço (IP, MAC ou path USB)"
                        errorText: root.pageModel.ipErro
                    }
                    CadastroFormField {
                        objectName: "portaField"
                        Layout.fillWidth: true
                        visible: !root.pageModel.usb
                        controller: root.pageModel.portaTextController
                        label: "Porta, Pin ou USB"
                        errorText: root.pageModel.portaErro
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: ajustes.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: ajustes
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    StyledText {
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Ajustes"
                    }
                    StyledText {
                        textStyle: Theme.labelMedium
                        fallbackColor: Theme.secondaryText
                        text: "Características"
                    }
                    AppCheckboxGroup {
                        objectName: "caracteristicasGroup"
                        Layout.fillWidth: true
                        options: ["Modo Ficha", "Imprimir senha"]
                        controller: root.pageModel.checkboxGroupValueController1
                        initialized: true
                    }
                    Rectangle {
                        objectName: "avisoBalcao"
                        Layout.fillWidth: true
                        visible: root.pageModel.avisoBalcao
                        implicitHeight: aviso.implicitHeight + 24
                        radius: 8
                        color: "#FFF4E4"
                        RowLayout {
                            id: aviso
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                            Text {
                                font.family: MdiFont.family
                                font.pixelSize: 22
                                color: "#B25E00"
                                text: MdiFont.glyph("alert")
                            }
                            Column {
                                Layout.fillWidth: true
                                StyledText {
                                    textStyle: Theme.bodyMedium
                                    text: "Essa configuração só funciona"
                                }
                                StyledText {
                                    textStyle: Theme.bodyMedium
                                    text: "para venda Balcão"
                                }
                            }
                        }
                    }
                }
            }

            FFButtonWidget {
                objectName: "testarButton"
                Layout.fillWidth: true
                text: "Testar impressora"
                iconName: "printer"
                action: function () { return root.pageModel.testar() }
                options: FFButtonOptions {
                    width: Infinity
                    height: 44
                    elevation: 0
                    borderRadius: 8
                    color: "white"
                    borderColor: Theme.primary
                    borderWidth: 1
                    iconColor: Theme.primary
                    textStyle: TextStyleHelper.override(Theme.titleSmall, {color: Theme.primary})
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 72
        color: "white"

        FFButtonWidget {
            objectName: "fecharButton"
            anchors.left: parent.left
            anchors.leftMargin: root.sideMargin
            anchors.verticalCenter: parent.verticalCenter
            text: "Fechar"
            action: function () { return root.pageModel.fechar() }
            options: FFButtonOptions {
                width: 130
                height: 44
                elevation: 0
                borderRadius: 8
                color: "#EEEEF5"
                textStyle: TextStyleHelper.override(Theme.titleSmall, {color: Theme.secondaryText})
            }
        }
        FFButtonWidget {
            objectName: "salvarButton"
            anchors.right: parent.right
            anchors.rightMargin: root.sideMargin
            anchors.verticalCenter: parent.verticalCenter
            text: "Salvar"
            action: function () { return root.pageModel.salvar() }
            options: FFButtonOptions {
                width: 130
                height: 44
                elevation: 2
                borderRadius: 8
                color: "#003366"
                textStyle: TextStyleHelper.override(Theme.titleSmall, {color: "white"})
            }
        }
    }
}
