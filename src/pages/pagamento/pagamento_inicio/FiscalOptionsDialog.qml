import QtQuick
import Pdv

// The fiscal options over the payment screen; a tap outside closes it without a choice.
DialogFrame {
    id: root

    required property FiscalOptionsModalModel model

    width: Math.min(500, (root.parent ? root.parent.width : 532) - 32)

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }

    contentItem: FiscalOptionsModalWidget {
        model: root.model
        TapHandler {
            onTapped: root.forceActiveFocus()
        }
    }
}
