import QtQuick
import Pdv

// The check mark after a finished sale; the model leaves for the next sale's screen.
Rectangle {
    id: root

    required property ConfirmacaoVendaPageModel pageModel

    objectName: "confirmacaoVendaPage"
    color: "#14AE5C"

    // A tap anywhere only takes the keyboard focus away.
    TapHandler {
        readonly property bool tapAway: true
        onTapped: root.forceActiveFocus()
    }

    Rectangle {
        id: circulo
        objectName: "confirmacaoCirculo"
        anchors.centerIn: parent
        width: 68
        height: 68
        radius: 34
        color: "#B4DD2B"
        opacity: 0

        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 40
            color: "#530CA3"
            text: MdiFont.glyph("check-bold")
        }

        // Hidden until the fade-in below starts; the animation then owns the opacity.
        NumberAnimation on opacity { // qmllint disable property
            from: 0
            to: 1
            duration: 600
            easing.type: Easing.InOutQuad
            running: true
        }
    }

    Component.onCompleted: root.pageModel.firstFrame()
}
