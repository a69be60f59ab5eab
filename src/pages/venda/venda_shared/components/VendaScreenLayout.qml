import QtQuick
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The layout both sale screens share: wide, three panels side by side; narrow, the launched items over the
// groups with the open-group panel sliding in. It reads the screen model and forwards gestures to it.
Item {
    id: root

    required property VendaScreenModel pageModel
    // The sale's navigation bar, given by the screen; shown once the sale is loaded.
    property Component navBar: null

    readonly property real _windowWidth: root.Window.width > 0 ? root.Window.width : root.width
    readonly property real _windowHeight: root.Window.height > 0 ? root.Window.height : root.height
    readonly property bool wide: ResponsiveLayout.useWideLandscapeLayout(root._windowWidth, root._windowHeight)
    // The open-group panel slides in the first time it comes up, not when the arrangement is rebuilt.
    property bool _painelJaMostrado: false

    focus: true
    Keys.onReleased: function (event) {
        if (event.key === Qt.Key_Back && !root.pageModel.acceptsSystemBack()) event.accepted = true
    }

    // A tap outside any field takes the keyboard focus away, to an item of its own: the product search
    // takes back keys the page itself holds (ProdutosSearchField.qml), not these.
    TapHandler {
        readonly property bool tapAway: true
        onTapped: tapAwayFocus.forceActiveFocus()
    }
    Item {
        id: tapAwayFocus
    }

    LoadingWrapper {
        anchors.fill: parent
        isLoading: root.pageModel.isMesa && root.pageModel.loading
        message: "Carregando mesa..."

        TovraAppBarBase {
            id: appBar
            objectName: "vendaAppBar"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            visible: root.pageModel.hasVenda
            height: visible ? implicitHeight : 0
            title: root.pageModel.titulo
            backAction: function () { root.pageModel.onNavigateBack() }

            CameraBlinkIcon {
                objectName: "cameraButton"
                visible: root.pageModel.leitorHabilitado
                active: root.pageModel.cameraAberta
                scanCount: root.pageModel.scanCount
                buttonSize: 34
                iconSize: 22
                onTapped: root.pageModel.toggleCameraScanner()
            }
            TovraAppBarActionWidget {
                objectName: "identificacaoBadge"
                visible: root.pageModel.identificacao !== ""
                action: TovraAppBarAction {
                    label: root.pageModel.identificacao
                    icon: "clipboard-clock-outline"
                    isActive: true
                }
            }
            TovraAppBarActionWidget {
                objectName: "clienteAction"
                action: TovraAppBarAction {
                    label: root.pageModel.clienteLabel
                    icon: "account"
                    isActive: root.pageModel.clienteDestacado
                    tapAction: function () { root.pageModel.identificarCliente() }
                }
            }
            TovraAppBarActionWidget {
                objectName: "buscarProdutoAction"
                visible: !root.wide
                action: TovraAppBarAction {
                    label: "Buscar Produto"
                    icon: "magnify"
                    tapAction: function () { root.pageModel.onSearchProduct() }
                }
            }
            TovraAppBarUserAvatar {
                objectName: "responsavelAvatar"
                visible: root.pageModel.responsavelNome !== ""
                userName: root.pageModel.responsavelNome
            }
        }

        // Changes the back office refuses: said between the bar and the panels, which it moves down
        // rather than covers.
        EnvioPendenteAviso {
            id: envioAviso
            anchors.top: appBar.bottom
            anchors.topMargin: visible ? 8 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.rightMargin: 12
        }

        Loader {
            id: arrangement
            objectName: root.wide ? "wideArrangement" : "narrowArrangement"
            anchors.top: envioAviso.bottom
            anchors.topMargin: envioAviso.visible ? 8 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            sourceComponent: root.wide ? wideLayout : narrowLayout
        }

        Loader {
            objectName: "cameraPanel"
            active: root.pageModel.cameraAberta
            anchors.top: appBar.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: Component {
                CameraScannerPanel {
                    panelWidth: VendaLayout.cameraPanelWidth(root._windowWidth)
                    onCodeRead: function (code, format) { root.pageModel.processCameraScan(code) }
                    onCameraError: function (message) { root.pageModel.showCameraScannerError(message) }
                }
            }
        }
    }

    // Picture and text that stand in for a list with nothing to show.
    component EmptyHint: Row {
        property string text
        property real textWidth: 130
        property real gap: 8
        spacing: gap
        Image {
            width: 100
            height: 100
            source: "image://imagens/avatar-pequeno.png"
            fillMode: Image.PreserveAspectCrop
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.textWidth
            wrapMode: Text.Wrap
            font.family: "Nunito"
            font.pixelSize: 15
            font.bold: true
            color: "#171A1C"
            text: parent.text
        }
    }

    component PanelTitle: Text {
        Layout.fillWidth: true
        Layout.topMargin: 8
        horizontalAlignment: Text.AlignHCenter
        font.family: "Nunito"
        font.pixelSize: 14
        font.bold: true
        color: "#171A1C"
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#91B4C6"
    }

    component Summary: Item {
        id: summary
        required property VendaScreenModel m
        Layout.fillWidth: true
        Layout.preferredHeight: VendaLayout.summaryHeight(summary.m.totalDesconto)
        objectName: "summaryBox"
        ValuesSummary {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            totalAcrescimo: summary.m.totalAcrescimo
            totalTaxas: summary.m.totalTaxas
            totalDesconto: summary.m.totalDesconto
            valorFinal: summary.m.valorFinal
        }
    }

    Component {
        id: wideLayout

        ColumnLayout {
            spacing: 0

            // Groups 168 px, a 20 px gap, products 5 shares, a 10 px gap, the order 4 shares.
            Item {
                id: panels
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                Layout.bottomMargin: 10
                readonly property real share: Math.max(0, panels.width - 168 - 20 - 10) / 9

                Rectangle {
                    objectName: "gruposPanel"
                    width: 168
                    height: panels.height
                    radius: 8
                    border.width: 1
                    border.color: "#91B4C6"
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 0
                        visible: root.pageModel.grupos.count > 0
                        PanelTitle {
                            objectName: "gruposTitle"
                            text: "GRUPOS"
                        }
                        Divider {
                            Layout.topMargin: 8
                        }
                        GruposFechadosGrid {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            screen: root.pageModel
                            count: 1
                            aspect: 2.1
                            marginLeft: 8
                            marginRight: 8
                            marginTop: 8
                            marginBottom: 8
                            iconDivisor: 4.5
                            gap: 3
                            cornerRadius: 10
                            fontSize: 9.5
                        }
                    }
                }
                ColumnLayout {
                    objectName: "produtosPanel"
                    x: 188
                    width: panels.share * 5
                    height: panels.height
                    spacing: 8
                    readonly property bool searching: root.pageModel.searchText !== ""

                    ProdutosSearchField {
                        Layout.fillWidth: true
                        screen: root.pageModel
                    }
                    Rectangle {
                        id: produtosBox
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        radius: 8
                        border.width: 1
                        border.color: "#91B4C6"
                        readonly property bool searching: parent.searching
                        color: !produtosBox.searching && root.pageModel.hasGrupoSelecionado ? root.pageModel.grupoTint
                                                                                             : "#EEEEF5"

                        EmptyHint {
                            objectName: "produtosHint"
                            anchors.centerIn: parent
                            visible: !produtosBox.searching && !root.pageModel.hasGrupoSelecionado
                            text: "Selecione um grupo e um produto na lista."
                        }
                        ColumnLayout {
                            anchors.fill: parent
                            visible: produtosBox.searching || root.pageModel.hasGrupoSelecionado
                            spacing: 0
                            Text {
                                objectName: "produtosHeader"
                                Layout.fillWidth: true
                                Layout.margins: 10
                                elide: Text.ElideRight
                                textFormat: Text.StyledText
                                font.family: "Nunito"
                                font.pixelSize: 14
                                color: "#57636C"
                                readonly property string value: produtosBox.searching
                                    ? "\"" + root.pageModel.searchText + "\""
                                    : root.pageModel.grupoSelecionadoNome.toUpperCase()
                                text: (produtosBox.searching ? "Resultados para: " : "Produtos do grupo: ")
                                      + "<b><font color=\"#003366\">" + value.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                                      + "</font></b>"
                            }
                            // Groups or products that could not be read are left out; the line says how many
                            // (while searching, those the search left out).
                            Text {
                                objectName: "omitidosTexto"
                                // Read out as the screen's other texts are (StyledText).
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                Layout.leftMargin: 10
                                Layout.rightMargin: 10
                                visible: text !== ""
                                wrapMode: Text.WordWrap
                                font.family: "Nunito"
                                font.pixelSize: 13
                                color: "#57636C"
                                text: produtosBox.searching ? root.pageModel.buscaOmitidosTexto
                                                            : root.pageModel.omitidosTexto
                            }
                            ProdutosDisponiveisGrid {
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                screen: root.pageModel
                                produtos: produtosBox.searching ? root.pageModel.searchResults : root.pageModel.produtos
                                cor: root.pageModel.grupoCor
                                count: 5
                                aspect: 1.3
                                marginLeft: 8
                                marginRight: 8
                                marginTop: 8
                                marginBottom: 8
                                emptyText: produtosBox.searching ? "Nenhum produto encontrado para esta busca"
                                                                 : "Nenhum produto cadastrado para este grupo ainda"
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "pedidoPanel"
                    x: 188 + panels.share * 5 + 10
                    width: panels.share * 4
                    height: panels.height
                    radius: 8
                    border.width: 1
                    border.color: "#91B4C6"
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 0
                        PanelTitle {
                            text: "PEDIDO"
                        }
                        Divider {
                            Layout.topMargin: 8
                        }
                        Item {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            ProdutosLancadosList {
                                anchors.fill: parent
                                anchors.margins: 6
                                visible: root.pageModel.lancados.count > 0
                                screen: root.pageModel
                            }
                            EmptyHint {
                                objectName: "pedidoHint"
                                anchors.centerIn: parent
                                visible: root.pageModel.lancados.count === 0
                                text: "Selecione um grupo e um produto na lista."
                            }
                        }
                        Divider {}
                        Summary {
                            m: root.pageModel
                        }
                    }
                }
            }
            Loader {
                Layout.fillWidth: true
                active: root.pageModel.hasVenda && root.navBar !== null
                sourceComponent: root.navBar
            }
        }
    }

    Component {
        id: narrowLayout

        ColumnLayout {
            id: narrow
            spacing: 0

            ColumnLayout {
                objectName: "lancadosRegion"
                Layout.fillWidth: true
                Layout.preferredHeight: narrow.height * 3 / 9
                Layout.leftMargin: VendaLayout.lancadosMargin(root._windowWidth)
                Layout.rightMargin: VendaLayout.lancadosMargin(root._windowWidth)
                spacing: 0
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    ProdutosLancadosList {
                        anchors.fill: parent
                        visible: root.pageModel.temLancamentos
                        screen: root.pageModel
                    }
                    Item {
                        visible: root.pageModel.lancados.count === 0 && root.pageModel.hasVenda
                        anchors.left: parent.left
                        anchors.leftMargin: 20
                        anchors.bottom: parent.bottom
                        height: 180
                        EmptyHint {
                            objectName: "selecioneItensHint"
                            anchors.bottom: parent.bottom
                            text: "Selecione os itens abaixo"
                            textWidth: 90
                            gap: 5
                        }
                    }
                }
                Divider {}
                Summary {
                    m: root.pageModel
                }
            }

            Item {
                objectName: "gruposRegion"
                Layout.fillWidth: true
                Layout.preferredHeight: narrow.height * 6 / 9

                GruposFechadosGrid {
                    anchors.fill: parent
                    anchors.leftMargin: VendaLayout.grupoGridLeft(root._windowWidth)
                    anchors.rightMargin: VendaLayout.grupoGridRight(root._windowWidth)
                    anchors.topMargin: 2
                    anchors.bottomMargin: 82
                    visible: root.pageModel.grupos.count > 0
                    screen: root.pageModel
                    horizontal: true
                    aspect: 1
                    marginRight: 0
                    iconDivisor: 3
                    gap: 6
                    cornerRadius: 16
                    fontSize: 10
                }

                Item {
                    id: painel
                    objectName: "painelAberto"
                    visible: root.pageModel.grupoAberto
                    x: VendaLayout.painelAbertoMargin(root._windowWidth)
                    width: parent.width - 2 * VendaLayout.painelAbertoMargin(root._windowWidth)
                    height: parent.height
                    property real slide: root._painelJaMostrado ? 0 : 600
                    transform: Translate {
                        y: painel.slide
                    }
                    NumberAnimation on slide {
                        id: slideIn
                        running: false
                        to: 0
                        duration: 320
                        easing.type: Easing.InOutQuad
                    }
                    onVisibleChanged: painel.maybeSlide()
                    Component.onCompleted: painel.maybeSlide()
                    function maybeSlide() {
                        if (!painel.visible || root._painelJaMostrado) return
                        root._painelJaMostrado = true
                        painel.slide = 600
                        slideIn.start()
                    }

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.bottomMargin: 75
                        spacing: 0
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: (painel.height - 75) * 3 / 12
                            radius: 16
                            color: root.pageModel.grupoTint
                            GruposAbertosList {
                                anchors.fill: parent
                                visible: root.pageModel.grupos.count > 0
                                screen: root.pageModel
                            }
                        }
                        Text {
                            objectName: "omitidosTextoPainel"
                            Layout.fillWidth: true
                            Layout.margins: 6
                            visible: text !== ""
                            wrapMode: Text.WordWrap
                            font.family: "Nunito"
                            font.pixelSize: 13
                            color: "#57636C"
                            text: root.pageModel.omitidosTexto
                        }
                        Rectangle {
                            objectName: "painelProdutos"
                            Layout.fillWidth: true
                            Layout.preferredHeight: (painel.height - 75) * 9 / 12
                            radius: 16
                            color: root.pageModel.grupoTint
                            ProdutosDisponiveisGrid {
                                anchors.fill: parent
                                screen: root.pageModel
                                produtos: root.pageModel.produtos
                                cor: root.pageModel.grupoCor
                                shown: root.pageModel.produtos.count > 0
                                horizontal: true
                            }
                        }
                    }
                }

                Loader {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    active: root.pageModel.hasVenda && root.navBar !== null
                    sourceComponent: root.navBar
                }
            }
        }
    }
}
