import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The menu's active products found by name or EAN, typed or read by a reader; a tapped one goes to the
// opener, and the dialog closes once the opener is done with it. A tap outside closes it with nothing.
DialogFrame {
    id: root

    required property SearchProductModel model
    readonly property real windowWidth: root.parent ? root.parent.width : 800
    readonly property real windowHeight: root.parent ? root.parent.height : 600

    anchors.centerIn: null
    x: Math.max(0, (root.windowWidth - root.width) / 2)
    y: 0
    width: Math.min(800, root.windowWidth)
    height: root.windowHeight * 0.7

    Connections {
        target: root.model
        function onPopRequested() {
            root.finish(true)
        }
        function onTextoAplicado(texto) {
            busca.text = texto
            busca.cursorPosition = busca.length
        }
    }
    // Its scanner reads codes while it is open.
    focusOnOpen: false
    onOpened: root.model.start()

    // The content's parts name each other; it is made with the control either way.
    contentItem: Rectangle { // qmllint disable deferred-property-id
        id: box
        objectName: "searchProductBox"
        color: "white"
        radius: 12

        // A tap outside the search field takes the keyboard focus away from it.
        MouseArea {
            readonly property bool tapAway: true
            anchors.fill: parent
            onClicked: box.forceActiveFocus()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            Text {
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 20
                font.bold: true
                color: "#003366"
                text: "Pesquisar Produto"
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TextField {
                    placeholderTextColor: Theme.subText
                    id: busca
                    objectName: "pesquisarField"
                    leftPadding: 12
                    Layout.fillWidth: true
                    placeholderText: "Pesquisar"
                    rightPadding: limpar.visible ? 40 : 12
                    onTextEdited: root.model.digitar(busca.text)
                    background: Rectangle {
                        radius: 8
                        color: "white"
                        border.width: busca.activeFocus ? 2 : 1
                        border.color: busca.activeFocus ? "#530CA3" : "#D8E4EE"
                    }
                    Text {
                        id: limpar
                        objectName: "limparBusca"
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.model.texto !== ""
                        font.family: MdiFont.family
                        font.pixelSize: 20
                        color: "#57636C"
                        text: MdiFont.glyph("close")
                        TapHandler {
                            onTapped: root.model.limpar()
                        }
                    }
                }
                Rectangle {
                    objectName: "cameraButton"
                    visible: root.model.leitorHabilitado
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: root.model.showCameraScanner ? "#B4DD2B" : "#57636C"
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 22
                        color: "white"
                        text: MdiFont.glyph("barcode-scan")
                    }
                    TapHandler {
                        onTapped: root.model.toggleCameraScanner()
                    }
                }
            }

            // Products that could not be read are left out; the line says how many.
            Text {
                objectName: "omitidosTexto"
                Layout.fillWidth: true
                visible: text !== ""
                wrapMode: Text.WordWrap
                font.family: "Nunito"
                font.pixelSize: 13
                color: "#57636C"
                text: root.model.omitidosTexto
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: lista
                    objectName: "produtosList"
                    anchors.fill: parent
                    clip: true
                    model: root.model.produtos
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "produtoRow" + row.index
                        width: lista.width
                        height: 60
                        color: root.model.selectedIndex === row.index ? Qt.rgba(0, 0, 0, 0.08) : "transparent"
                        Behavior on color {
                            ColorAnimation {
                                duration: 20
                            }
                        }
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 10
                            Rectangle {
                                Layout.preferredWidth: 40
                                Layout.preferredHeight: 40
                                radius: 20
                                color: "#EEF6FA"
                                Text {
                                    anchors.centerIn: parent
                                    font.family: MdiFont.family
                                    font.pixelSize: 22
                                    color: "#006699"
                                    text: MdiFont.glyph("food")
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 7
                                spacing: 2
                                Text {
                                    objectName: "produtoNome" + row.index
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    font.pixelSize: 15
                                    color: "#003366"
                                    text: row.modelData.nome
                                }
                                Text {
                                    objectName: "produtoGrupo" + row.index
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: "#57636C"
                                    text: row.modelData.grupo
                                }
                            }
                            Text {
                                objectName: "produtoPreco" + row.index
                                Layout.fillWidth: true
                                Layout.preferredWidth: 3
                                horizontalAlignment: Text.AlignRight
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: "#003366"
                                text: row.modelData.preco
                            }
                        }
                        TapHandler {
                            onTapped: root.model.selecionar(row.index)
                        }
                    }
                }

                Loader {
                    objectName: "cameraPanelLoader"
                    anchors.top: parent.top
                    anchors.horizontalCenter: parent.horizontalCenter
                    active: root.model.showCameraScanner
                    sourceComponent: CameraScannerPanel {
                        panelWidth: root.model.cameraWidth(root.windowWidth)
                        onCodeRead: function (code, format) {
                            root.model.lerCamera(code)
                        }
                    }
                }
            }

            TovraCancelarButton {
                objectName: "cancelarButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200
                pressAction: function () {
                    root.model.cancelar()
                }
            }
        }
    }
}
