import QtQuick
import Pdv

// The printer picker as a dialog of its own, for a flow with no page to hold it. It finishes when the
// model asks to close: after the caller's print, or on its cross.
DialogFrame {
    id: root

    required property SelectPrinterFromListModel model

    width: Math.min(500, (root.parent ? root.parent.width : 532) - 32)

    contentItem: SelectPrinterFromListWidget {
        model: root.model
    }

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(false)
        }
    }
}
