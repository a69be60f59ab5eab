import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The first access of this device: user, password and, optionally, the code of an existing terminal.
Page {
    id: root

    required property OnboardingModel pageModel

    objectName: "onboardingPage"
    readonly property real fieldWidth: Math.min(root.width * 0.8, 400)

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#E6F4F7" }
            GradientStop { position: 1.0; color: "#C9E4EC" }
        }
    }

    Component.onCompleted: root.pageModel.start()

    LoadingWrapper {
        anchors.fill: parent
        isLoading: root.pageModel.loading
        message: root.pageModel.mensagemCarregando
        progress: root.pageModel.progressoSync
        // Opaque: the sync's message and bar sit where the user field is, and the form showing through the
        // veil drew the one over the other.
        overlayColor: "#E6F4F7"

        TapHandler {
            onTapped: root.forceActiveFocus()
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            contentHeight: Math.max(coluna.implicitHeight + 48, height)
            clip: true

            ColumnLayout {
                id: coluna
                width: scroller.width
                y: Math.max(24, (scroller.height - implicitHeight) / 2)
                spacing: 16

                Image {
                    objectName: "onboardingIllustration"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredHeight: 150
                    Layout.preferredWidth: 150 * 400 / 490
                    source: "image://imagens/Vector_layer-6.png"
                    // Decoded at the size it is drawn, not at the picture's 400×490, and off this thread: the
                    // first frame need not wait for it.
                    sourceSize.height: 150
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                }
                StyledText {
                    id: titulo
                    objectName: "onboardingTitle"
                    Layout.alignment: Qt.AlignHCenter
                    textStyle: Theme.headlineMedium
                    text: "Bem vindo!"
                    opacity: 0
                    // Hidden until the fade-in below starts; the animation then owns the opacity.
                    SequentialAnimation on opacity { // qmllint disable property
                        PauseAnimation { duration: 350 }
                        NumberAnimation { from: 0; to: 1; duration: 400; easing.type: Easing.InOutQuad }
                    }
                }
                TextField {
                    placeholderTextColor: Theme.subText
                    id: usuario
                    objectName: "usernameField"
                    leftPadding: 12
                    rightPadding: 12
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: root.fieldWidth
                    placeholderText: "Digite seu usuário"
                    text: root.pageModel.username
                    onTextEdited: root.pageModel.username = text
                    onAccepted: senha.forceActiveFocus()
                    // The person arrives to type the user.
                    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
                    Component.onCompleted: Qt.callLater(function () { usuario.forceActiveFocus() }) // qmllint disable type
                    background: Rectangle { color: "white"; radius: 8; border.width: parent.activeFocus ? 2 : 0; border.color: "#1565C0" }
                }
                TextField {
                    placeholderTextColor: Theme.subText
                    id: senha
                    objectName: "passwordField"
                    leftPadding: 12
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: root.fieldWidth
                    placeholderText: "Digite sua senha"
                    echoMode: root.pageModel.passwordVisibility ? TextInput.Normal : TextInput.Password
                    text: root.pageModel.password
                    rightPadding: 48
                    onTextEdited: root.pageModel.password = text
                    onAccepted: root.pageModel.acessar()
                    background: Rectangle { color: "white"; radius: 8; border.width: parent.activeFocus ? 2 : 0; border.color: "#1565C0" }

                    ToolButton {
                        objectName: "passwordVisibilityButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        id: verSenha
                        focusPolicy: Qt.TabFocus
                        text: root.pageModel.passwordVisibility ? "Ocultar" : "Ver"
                        font.pixelSize: 12
                        onClicked: root.pageModel.passwordVisibility = !root.pageModel.passwordVisibility
                        FocusRing {
                            visible: verSenha.activeFocus
                        }
                    }
                }
                Item {
                    id: codigoToggle
                    objectName: "codigoToggle"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: codigoRow.implicitWidth
                    implicitHeight: codigoRow.implicitHeight
                    activeFocusOnTab: true
                    Keys.onSpacePressed: root.pageModel.codigoAberto = !root.pageModel.codigoAberto
                    Keys.onReturnPressed: root.pageModel.codigoAberto = !root.pageModel.codigoAberto
                    Keys.onEnterPressed: root.pageModel.codigoAberto = !root.pageModel.codigoAberto

                    RowLayout {
                        id: codigoRow
                        anchors.fill: parent
                        spacing: 4
                        StyledText {
                            textStyle: Theme.bodyMedium
                            text: "Vincular terminal existente"
                        }
                        Text {
                            font.family: MdiFont.family
                            font.pixelSize: 20
                            text: MdiFont.glyph(root.pageModel.codigoAberto ? "chevron-up" : "chevron-down")
                        }
                    }
                    FocusRing {
                        visible: codigoToggle.activeFocus
                    }
                    TapHandler {
                        onTapped: root.pageModel.codigoAberto = !root.pageModel.codigoAberto
                    }
                }
                TextField {
                    placeholderTextColor: Theme.subText
                    objectName: "codigoField"
                    leftPadding: 12
                    rightPadding: 12
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: root.fieldWidth
                    visible: root.pageModel.codigoAberto
                    placeholderText: "Código do terminal (opcional)"
                    text: root.pageModel.codigoTerminal
                    onTextEdited: root.pageModel.codigoTerminal = text
                    // The form's last field: Enter logs in, as the password's does.
                    onAccepted: root.pageModel.acessar()
                    background: Rectangle { color: "white"; radius: 8; border.width: parent.activeFocus ? 2 : 0; border.color: "#1565C0" }
                }
                AppButton {
                    id: acessar
                    objectName: "acessarButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: root.fieldWidth
                    Layout.preferredHeight: 52
                    text: "Acessar"
                    highlighted: true
                    opacity: 0
                    scale: 0.6
                    onClicked: {
                        root.forceActiveFocus()
                        root.pageModel.acessar()
                    }
                    SequentialAnimation {
                        running: true
                        PauseAnimation { duration: 300 }
                        ParallelAnimation {
                            NumberAnimation { target: acessar; property: "opacity"; from: 0; to: 1; duration: 600 }
                            NumberAnimation {
                                target: acessar; property: "scale"; from: 0.6; to: 1; duration: 600
                                easing.type: Easing.OutBounce
                            }
                        }
                    }
                }
            }
        }

        StyledText {
            objectName: "versionLine"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            // Qt 6.4's description of the Qt object types inputMethod as a plain QObject.
            visible: root.pageModel.versaoTexto !== "" && !Qt.inputMethod.visible // qmllint disable type
            textStyle: Theme.bodySmall
            text: root.pageModel.versaoTexto
        }
    }
}
