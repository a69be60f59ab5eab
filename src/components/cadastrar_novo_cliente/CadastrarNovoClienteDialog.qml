import QtQuick
import QtQuick.Controls
import Pdv

// The client form over the dialog that asked for it, across the whole window; it closes when the form has
// saved or was left.
DialogFrame {
    id: root

    required property CadastrarNovoClienteModel model

    dismissible: false
    topMargin: 0
    width: root.parent ? root.parent.width : 0
    height: root.parent ? root.parent.height : 0

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }

    contentItem: CadastrarNovoClienteWidget {
        pageModel: root.model
    }
}
