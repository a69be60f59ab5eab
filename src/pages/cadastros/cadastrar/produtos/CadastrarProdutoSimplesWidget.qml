pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// A product form in three tabs that stands apart from the product registration: its options are fixed
// here, it loads and sends nothing, and what is entered lives only while the page is shown.
Page {
    id: root

    required property CadastrarProdutoSimplesModel pageModel
    readonly property TabController tabs: root.pageModel.tabBarController
    readonly property real sideMargin: root.width >= 991 ? 300 : 16
    readonly property list<string> unidades: ["Unidade", "Kg", "Metro"]

    objectName: "cadastrarProdutoSimplesPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: Theme.primaryBackground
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
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Cadastrar Novo Produto"
        }
    }

    // A tap outside the fields takes the focus from them, which also closes the on-screen keyboard.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    component Caption: StyledText {
        Layout.fillWidth: true
        textStyle: Theme.labelMedium
        fallbackColor: Theme.secondaryText
    }

    component Field: TextField {
        placeholderTextColor: Theme.subText
        id: field
        leftPadding: 12
        rightPadding: 12
        required property TextFieldController controller
        Layout.fillWidth: true
        font: Theme.bodyMedium.font
        Component.onCompleted: field.text = field.controller.text
        onTextEdited: field.controller.text = field.text
        background: Rectangle {
            implicitHeight: 48
            radius: 8
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Theme.primary : Theme.customColor2
        }
    }

    component DropDown: AppDropDown {
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        borderRadius: 8
        borderWidth: 1
        borderColor: Theme.customColor2
        elevation: 0
    }

    component FormButton: FFButtonWidget {
        id: button
        property color fill: Theme.primary
        property color foreground: "white"
        property string iconAt: "start"
        options: FFButtonOptions {
            width: 130
            height: 40
            elevation: 0
            borderRadius: 8
            color: button.fill
            iconColor: button.foreground
            iconAlignment: button.iconAt
            textStyle: TextStyleHelper.override(Theme.titleSmall, {color: button.foreground})
        }
    }

    // "Voltar" at the left, "Próximo" at the right, as on the last two tabs.
    component StepButtons: RowLayout {
        id: stepButtons
        required property string prefix
        Layout.fillWidth: true
        Layout.topMargin: 16
        FormButton {
            objectName: stepButtons.prefix + "VoltarButton"
            text: "Voltar"
            iconName: "chevron-left"
            action: function () { root.pageModel.voltarAba() }
        }
        Item {
            Layout.fillWidth: true
        }
        FormButton {
            objectName: stepButtons.prefix + "ProximoButton"
            text: "Próximo"
            iconName: "chevron-right"
            iconAt: "end"
            action: function () { root.pageModel.proximo() }
        }
    }

    // The code fields of "Fiscal": beside each, a check and a warning that always show.
    component CodeRow: RowLayout {
        id: codeRow
        required property string prefix
        required property string caption
        required property string hint
        required property TextFieldController controller
        Layout.fillWidth: true
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            Caption {
                text: codeRow.caption
            }
            Field {
                objectName: codeRow.prefix + "Field"
                controller: codeRow.controller
                placeholderText: codeRow.hint
            }
        }
        ColumnLayout {
            spacing: 4
            Repeater {
                model: [{name: "Ok", color: "#14AE5C", icon: "check"},
                        {name: "Alerta", color: "#DBA02F", icon: "alert-circle-outline"}]
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    objectName: codeRow.prefix + tile.modelData.name
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 6
                    color: tile.modelData.color
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 18
                        color: "white"
                        text: MdiFont.glyph(tile.modelData.icon)
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        anchors.topMargin: 16
        spacing: 12

        Rectangle {
            objectName: "produtoCabecalho"
            Layout.fillWidth: true
            implicitHeight: 72
            radius: 12
            color: "white"

            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Rectangle {
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: Theme.primaryBackground
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 24
                        color: Theme.tertiary
                        text: MdiFont.glyph("briefcase")
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "cabecalhoNome"
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Hello World"
                    }
                    StyledText {
                        objectName: "cabecalhoDescricao"
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.subText
                        text: "Hello World"
                    }
                }
                Text {
                    objectName: "cabecalhoValor"
                    font.family: Theme.titleMedium.font.family
                    font.pixelSize: Theme.titleMedium.font.pixelSize
                    font.bold: true
                    color: Theme.primaryText
                    text: "Hello World"
                }
            }
        }

        TabBar {
            id: tabBar
            objectName: "abas"
            Layout.fillWidth: true
            Material.background: "transparent"
            Material.accent: "#006699"
            currentIndex: root.tabs.index
            onCurrentIndexChanged: root.tabs.index = tabBar.currentIndex

            Repeater {
                model: ["Informações", "Configurações", "Fiscal"]
                delegate: TabButton {
                    id: tab
                    required property int index
                    required property string modelData
                    objectName: "aba" + tab.index
                    text: tab.modelData
                    Material.foreground: tabBar.currentIndex === tab.index ? "#006699" : "#57636C"
                    FocusRing {
                        visible: tab.activeFocus && tab.focusReason !== Qt.MouseFocusReason
                        margin: 2
                    }
                }
            }
        }
        // A change of the model's tab (the step buttons) reaches the bar, whose own binding a tap breaks.
        Connections {
            target: root.tabs
            function onIndexChanged() {
                tabBar.currentIndex = root.tabs.index
            }
        }

        // Every tab stays alive while another is shown; only the buttons and the bar change the tab.
        SwipeView {
            id: pages
            objectName: "abasConteudo"
            // The pages' fields are the stops; the view that holds them is none (its policy alone does not
            // take it out of the chain).
            focusPolicy: Qt.NoFocus
            activeFocusOnTab: false
            Layout.fillWidth: true
            Layout.fillHeight: true
            interactive: false
            clip: true
            currentIndex: root.tabs.index
            contentItem: ListView {
                model: pages.contentModel
                interactive: false
                activeFocusOnTab: false
                currentIndex: pages.currentIndex
                spacing: pages.spacing
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                boundsBehavior: Flickable.StopAtBounds
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: 0
                highlightMoveDuration: 300
            }

            Flickable {
                objectName: "abaInformacoes"
                // Only the tab shown takes the keys: the pages beside it stay alive, out of sight, and Tab would walk
                // into their fields.
                enabled: SwipeView.isCurrentItem
                contentHeight: informacoes.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ColumnLayout {
                    id: informacoes
                    width: parent.width
                    spacing: 8

                    Caption {
                        text: "Nome do Produto"
                    }
                    Field {
                        objectName: "nomeField"
                        controller: root.pageModel.textController1
                        placeholderText: "Digite o nome que aparecerá no PDV"
                    }
                    Caption {
                        text: "Unidade"
                    }
                    DropDown {
                        objectName: "unidadeDropDown"
                        hintText: "Escolha a unidade de venda do Produto"
                        options: root.unidades
                        controller: root.pageModel.dropDownValueController1
                    }
                    Caption {
                        text: "Grupo"
                    }
                    DropDown {
                        objectName: "grupoDropDown"
                        hintText: "Escolha o grupo do Produto"
                        options: ["Grupo 1"]
                        controller: root.pageModel.dropDownValueController2
                    }
                    Caption {
                        text: "Valor"
                    }
                    Field {
                        id: valorField
                        objectName: "valorField"
                        controller: root.pageModel.textController2
                        placeholderText: "Digite o valor do Produto"
                        leftPadding: 36
                        Text {
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            font.family: MdiFont.family
                            font.pixelSize: 20
                            color: Theme.secondaryText
                            text: MdiFont.glyph("currency-usd")
                        }
                    }
                    Caption {
                        text: "Complemento"
                    }
                    DropDown {
                        objectName: "complementoDropDown"
                        hintText: "Escolha o grupo de Complementos"
                        options: ["Grupo complementos 1"]
                        controller: root.pageModel.dropDownValueController3
                    }
                    Caption {
                        text: "Descrição"
                    }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 4 * descricao.font.pixelSize * 1.5 + 24
                        TextArea {
                            placeholderTextColor: Theme.subText
                            id: descricao
                            objectName: "descricaoField"
                            placeholderText: "Descreva o Produto"
                            wrapMode: TextEdit.Wrap
                            font: Theme.bodyMedium.font
                            // Clear of the border drawn around it.
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 12
                            bottomPadding: 12
                            Component.onCompleted: descricao.text = root.pageModel.textController3.text
                            onTextChanged: root.pageModel.textController3.text = descricao.text
                            background: Rectangle {
                                radius: 8
                                color: "white"
                                border.width: 1
                                border.color: Theme.customColor2
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        FormButton {
                            objectName: "cancelarButton"
                            text: "Cancelar"
                            fill: "#EEEEF5"
                            foreground: "#57636C"
                            action: function () { root.pageModel.cancelar() }
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        FormButton {
                            objectName: "informacoesProximoButton"
                            text: "Próximo"
                            iconName: "chevron-right"
                            iconAt: "end"
                            action: function () { root.pageModel.proximo() }
                        }
                    }
                }
            }

            Flickable {
                objectName: "abaConfiguracoes"
                enabled: SwipeView.isCurrentItem
                contentHeight: configuracoes.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ColumnLayout {
                    id: configuracoes
                    width: parent.width
                    spacing: 8

                    AppCheckboxGroup {
                        objectName: "opcoesGroup"
                        Layout.fillWidth: true
                        options: ["Favorito", "Baixa Estoque", "Permite Desconto", "Permite Acréscimo",
                                  "Abra Complementos"]
                        controller: root.pageModel.checkboxGroupValueController
                        checkboxBorderColor: Theme.secondaryText
                        initialized: true
                    }
                    DropDown {
                        objectName: "unidadeConfiguracoesDropDown"
                        hintText: "Escolha a unidade de venda do Produto"
                        options: root.unidades
                        controller: root.pageModel.dropDownValueController4
                    }
                    StepButtons {
                        prefix: "configuracoes"
                    }
                }
            }

            Flickable {
                objectName: "abaFiscal"
                enabled: SwipeView.isCurrentItem
                contentHeight: fiscal.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ColumnLayout {
                    id: fiscal
                    width: parent.width
                    spacing: 12

                    CodeRow {
                        prefix: "ncm"
                        caption: "Código NCM"
                        hint: "Insira o Código NCM do Produto"
                        controller: root.pageModel.textController4
                    }
                    CodeRow {
                        prefix: "cest"
                        caption: "Código CEST"
                        hint: "Insira o Código CEST do Produto"
                        controller: root.pageModel.textController5
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: nota.implicitHeight + 24
                        radius: 8
                        color: "white"
                        RowLayout {
                            id: nota
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                            Text {
                                font.family: MdiFont.family
                                font.pixelSize: 20
                                color: Theme.tertiary
                                text: MdiFont.glyph("information")
                            }
                            StyledText {
                                objectName: "notaIbpt"
                                Layout.fillWidth: true
                                textStyle: Theme.bodyMedium
                                fallbackColor: Theme.primary
                                wrapMode: Text.Wrap
                                text: "Os códigos serão validados via Instituto Brasileiro de Planejamento e Tributação\u00A0(IBPT)."
                            }
                        }
                    }
                    StepButtons {
                        prefix: "fiscal"
                    }
                }
            }
        }
    }
}
