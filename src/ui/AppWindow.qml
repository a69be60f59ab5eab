import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// The terminal's main window. The router shows the pages in its stack. The root view shows it, maximised
// on its screen; the sizes here are what it returns to, cut to the screen.
ApplicationWindow {
    id: root
    width: 1280
    height: 800
    minimumWidth: 960
    minimumHeight: 600
    visible: false
    title: "TOVRA"

    Material.theme: Material.Light

    RootStack {
        objectName: "rootStack"
        anchors.fill: parent
    }

    Loader {
        anchors.fill: parent
        z: 1
        active: FalhasImpressao.bannerAberto
        source: Qt.resolvedUrl("overlays/FalhasImpressaoOverlay.qml")
    }
}
