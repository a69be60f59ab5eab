import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The terminal's main window. Screens are shown inside it by the router.
ApplicationWindow {
    id: root
    width: 1280
    height: 800
    minimumWidth: 960
    minimumHeight: 600
    visible: true
    title: "PDV"

    Material.theme: Material.Light

    Label {
        anchors.centerIn: parent
        text: "PDV pronto"
        font.pixelSize: 24
    }
}
