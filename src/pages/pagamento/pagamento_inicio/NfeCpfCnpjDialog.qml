import QtQuick
import Pdv

// The NF-e client over the payment screen.
DialogFrame {
    id: root

    required property NfeCpfCnpjModalModel model

    width: Math.min(460, (root.parent ? root.parent.width : 492) - 32)

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }

    contentItem: NfeCpfCnpjModalWidget {
        model: root.model
        TapHandler {
            onTapped: root.forceActiveFocus()
        }
    }
}
