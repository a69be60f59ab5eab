import QtQuick
import QtMultimedia
import Pdv

// The live camera image on a black card, 16:9 of the given width. Each EAN read is handed to the owner
// with its format's name; a camera that cannot start is handed to onCameraError.
Item {
    id: root

    property real panelWidth: 320
    readonly property bool cameraReady: camera.ready

    signal codeRead(string code, string format)
    signal cameraError(string message)

    width: root.panelWidth
    height: root.panelWidth * 9 / 16
    implicitWidth: width
    implicitHeight: height

    // The card's shadow: a soft grey copy offset downwards.
    Rectangle {
        x: 0
        y: 3
        width: parent.width
        height: parent.height
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.25)
    }

    Rectangle {
        id: card
        objectName: "cameraScannerCard"
        anchors.fill: parent
        radius: 12
        color: "black"
        clip: true

        VideoOutput {
            id: video
            anchors.fill: parent
            anchors.margins: card.radius / 3
            fillMode: VideoOutput.PreserveAspectCrop
            // Plain black until the first frame arrives.
            visible: camera.ready
        }

        PinchArea {
            anchors.fill: parent
            enabled: camera.zoomSupported
            property real startZoom: 1
            onPinchStarted: startZoom = camera.zoom
            onPinchUpdated: function (pinch) {
                camera.applyZoom(startZoom * pinch.scale)
            }
        }

        Rectangle {
            objectName: "cameraFlashToggle"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 10
            anchors.bottomMargin: 10
            width: 36
            height: 36
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.45)
            visible: camera.flashSupported

            TovraIcon {
                anchors.centerIn: parent
                size: 22
                color: camera.flashOn ? "#ADDE0B" : "white"
                svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" fill="none">'
                     + '<path d="M56 8 L24 56 H48 L42 92 L76 42 H52 Z" fill="{FILL_COLOR}" stroke="currentColor" '
                     + 'stroke-width="{STROKE_WIDTH}" stroke-linejoin="round"/></svg>'
                fill: camera.flashOn
            }

            TapHandler {
                onTapped: camera.toggleFlash()
            }
        }
    }

    CameraScannerPanelModel {
        id: camera

        property real zoom: 1

        function applyZoom(factor) {
            zoom = Math.max(1, Math.min(maximumZoom, factor))
            setZoom(zoom)
        }

        videoOutput: video
        onCodeRead: function (code, format) {
            root.codeRead(code, format)
        }
        onCameraError: function (message) {
            root.cameraError(message)
        }
    }
}
