import QtQuick
import Pdv

// The identification over the sale screen, centred and 90 % of its width; a tap beside it closes it.
DialogFrame {
    id: root

    required property IdentifyVendaModel model

    width: (root.parent ? root.parent.width : 500) * 0.9

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(null)
        }
    }

    contentItem: IdentifyVendaWidget {
        model: root.model
    }
}
