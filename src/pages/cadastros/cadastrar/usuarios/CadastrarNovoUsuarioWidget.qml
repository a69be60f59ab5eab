import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The terminal-user form: name, telephone, profile, Status and the four-digit PIN. A refused save shows
// the back office's word in a red bar at the bottom.
Page {
    id: root

    required property CadastrarNovoUsuarioModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "cadastrarNovoUsuarioPage"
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
            objectName: "formTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: root.pageModel.titulo
        }
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    Connections {
        target: root.pageModel
        function onFalhaAoSalvar(mensagem: string) {
            snackBarTexto.text = mensagem
            snackBar.visible = true
            snackBarTimer.restart()
        }
    }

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
                        objectName: "avatar"
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: root.pageModel.statusValue ? "#E8F7EF" : "#EEEFF0"
                        Text {
                            objectName: "avatarIcone"
                            anchors.centerIn: parent
                            font.family: MdiFont.family
                            font.pixelSize: 28
                            color: root.pageModel.statusValue ? "#0E8A4A" : "#57636C"
                            text: MdiFont.glyph("account-outline")
                        }
                    }
                    StyledText {
                        objectName: "nomeCabecalho"
                        Layout.fillWidth: true
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: root.pageModel.nomeCabecalho
                        elide: Text.ElideRight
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
                        subtitle: "Ative ou desative o usuário"
                        checked: root.pageModel.statusValue
                        onToggled: (checked) => root.pageModel.statusValue = checked
                    }
                    CadastroFormField {
                        objectName: "nomeField"
                        Layout.fillWidth: true
                        controller: root.pageModel.nomeTextController
                        label: "Nome do Usuário"
                        hint: "Digite o nome do Usuário"
                        errorText: root.pageModel.nomeErro
                    }
                    CadastroFormField {
                        objectName: "numeroField"
                        Layout.fillWidth: true
                        controller: root.pageModel.numeroTextController
                        label: "Número de Telefone"
                        hint: "Digite o número de telefone"
                        mask: root.pageModel.numeroMask
                    }
                    AppDropDown {
                        objectName: "perfilDropDown"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 40
                        controller: root.pageModel.perfilValueController
                        options: root.pageModel.perfilIds
                        optionLabels: root.pageModel.perfilRoles
                        hintText: "Escolha o Perfil do Usuário"
                        fillColor: "white"
                        borderWidth: 1
                        borderRadius: 8
                        borderColor: root.pageModel.perfilErro !== "" ? "#FF5963" : "#CCCCCC"
                        maxHeight: 300
                    }
                    StyledText {
                        objectName: "perfilDropDownErro"
                        Layout.fillWidth: true
                        // Under its drop-down as a field's message sits under its field.
                        Layout.topMargin: -8
                        visible: root.pageModel.perfilErro !== ""
                        textStyle: Theme.bodySmall
                        fallbackColor: "#FF5963"
                        text: root.pageModel.perfilErro
                    }
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: senhaField.implicitHeight

                        CadastroFormField {
                            id: senhaField
                            objectName: "senhaField"
                            width: parent.width
                            controller: root.pageModel.senhaTextController
                            label: "Senha"
                            hint: "Digite o senha PDV do Usuário"
                            mask: root.pageModel.senhaMask
                            errorText: root.pageModel.senhaErro
                            input.inputMethodHints: Qt.ImhDigitsOnly
                            input.echoMode: root.pageModel.senhaVisibility ? TextInput.Normal : TextInput.Password
                            input.rightPadding: 44
                        }
                        AbstractButton {
                            objectName: "senhaVisibilityButton"
                            x: senhaField.width - width - 8
                            y: senhaField.input.y + (senhaField.input.height - height) / 2
                            implicitWidth: 32
                            implicitHeight: 32
                            // Reached by Tab; a tap leaves the keys in the password.
                            focusPolicy: Qt.TabFocus
                            Keys.onReturnPressed: root.pageModel.senhaVisibility = !root.pageModel.senhaVisibility
                            Keys.onEnterPressed: root.pageModel.senhaVisibility = !root.pageModel.senhaVisibility
                            FocusRing {
                                visible: parent.activeFocus
                                cornerRadius: 16
                            }
                            contentItem: Text {
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.family: MdiFont.family
                                font.pixelSize: 22
                                color: Theme.secondaryText
                                text: MdiFont.glyph(root.pageModel.senhaVisibility ? "eye-outline" : "eye-off-outline")
                            }
                            onClicked: root.pageModel.senhaVisibility = !root.pageModel.senhaVisibility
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

    Rectangle {
        id: snackBar
        objectName: "snackBar"
        visible: false
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: snackBarTexto.implicitHeight + 28
        color: "#D32F2F"

        Text {
            id: snackBarTexto
            objectName: "snackBarTexto"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 12
        }
        Timer {
            id: snackBarTimer
            interval: 4000
            onTriggered: snackBar.visible = false
        }
    }
}
