import QtQuick
import Pdv

// The recording form in its dialog: centred, 8 from every edge, closed by a tap outside it or by a save.
DialogFrame {
    id: root

    required property InsertRemoveMoneyModel model

    width: Math.min(800, (root.parent ? root.parent.width : 816) - 16)
    topMargin: 8
    bottomMargin: 8
    leftMargin: 8
    rightMargin: 8

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }

    contentItem: InsertRemoveMoneyWidget {
        model: root.model
    }
}
