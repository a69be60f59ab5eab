import QtQuick
import Pdv

// The sale screens' camera button: lit while the panel is open, blinking for a second after each read.
Item {
    id: root

    property bool active: false
    // Changed by the owner at each read.
    property int scanCount: 0
    property real buttonSize: 34
    property real iconSize: 22
    readonly property bool blinking: blink.blinking
    readonly property color _backgroundColor: blink.blinking ? "#003366" : (root.active ? "#ADDE0B" : "#ECF1F7")
    readonly property color _iconColor: blink.blinking ? "#ADDE0B" : (root.active ? "white" : "#57636C")

    signal tapped()

    implicitWidth: root.buttonSize
    implicitHeight: root.buttonSize

    CameraBlinkState {
        id: blink
        scanCount: root.scanCount
    }

    Rectangle {
        x: 0
        y: 2
        width: root.buttonSize
        height: root.buttonSize
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.18)
    }

    Rectangle {
        objectName: "camera-scanner-button-container"
        width: root.buttonSize
        height: root.buttonSize
        radius: width / 2
        color: root._backgroundColor

        TovraIcon {
            objectName: "camera-scanner-button-icon"
            anchors.centerIn: parent
            size: root.iconSize
            color: root._iconColor
            // A barcode between the corners of a reader's window.
            svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" fill="none">'
                 + '<path d="M10 28 V10 H28 M72 10 H90 V28 M90 72 V90 H72 M28 90 H10 V72" stroke="currentColor" '
                 + 'stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>'
                 + '<path d="M28 30 V70 M40 30 V70 M50 30 V70 M60 30 V70 M72 30 V70" stroke="currentColor" '
                 + 'stroke-width="{STROKE_WIDTH}" stroke-linecap="round"/></svg>'
        }

        TapHandler {
            onTapped: root.tapped()
        }
        KeyStop {
            cornerRadius: root.buttonSize / 2
            onActivated: root.tapped()
        }
    }
}
