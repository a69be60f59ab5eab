import QtQuick
import Pdv

// The can't-proceed notice as a dialog; it closes through "Sair" or a tap outside it.
DialogFrame {
    id: root

    required property CantProceedMesaOpDialogModel model
    required property string title

    contentItem: CantProceedMesaOpDialogWidget {
        model: root.model
        title: root.title
    }
}
