import QtQuick
import Pdv

// The bill over the screen that opened it, centred, at most 500 wide and 700 high; it returns nothing.
DialogFrame {
    id: root

    required property ContaVendaModel model

    width: Math.min(500, (root.parent ? root.parent.width : 532) - 32)
    height: Math.min(700, conta.implicitHeight, (root.parent ? root.parent.height : 732) - 32)

    // The content's parts name each other; it is made with the control either way.
    contentItem: ContaVendaWidget { // qmllint disable deferred-property-id
        id: conta
        model: root.model
        onCloseRequested: root.finish(null)
    }
}
