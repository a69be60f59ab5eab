import QtQuick
import Pdv

// The refused-prints banner where the main window lays it, over every page. A file of its own so that the window
// reads the banner, and the buttons it is built of, only once there is a failure to show, not before its first
// frame.
Item {
    FalhasImpressaoBanner {
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
