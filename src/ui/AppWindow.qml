import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// The terminal's main window. The router shows the pages in its stack.
ApplicationWindow {
    id: root
    width: 1280
    height: 800
    minimumWidth: 960
    minimumHeight: 600
    visible: true
    title: "TOVRA"

    Material.theme: Material.Light

    RootStack {
        objectName: "rootStack"
        anchors.fill: parent
    }

    FalhasImpressaoBanner {
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        z: 1
    }
}
