import QtQuick
import Pdv

// "Fechar" at the start and "Salvar" at the end of one row. Each runs its page-model handler and shows a
// ring while it runs.
Item {
    id: root

    // function(): QmlTask
    property var fecharAction: null
    property var salvarAction: null

    implicitWidth: 300
    implicitHeight: 44

    FFButtonWidget {
        objectName: "fecharButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "Fechar"
        action: root.fecharAction
        options: FFButtonOptions {
            width: 130
            height: 40
            elevation: 0
            borderRadius: 8
            color: "#EEEEF5"
            textStyle: TextStyleHelper.override(Theme.titleSmall, {color: Theme.secondaryText})
        }
    }

    FFButtonWidget {
        objectName: "salvarButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "Salvar"
        action: root.salvarAction
        options: FFButtonOptions {
            width: 130
            height: 40
            elevation: 2
            borderRadius: 8
            color: "#530CA3"
            textStyle: TextStyleHelper.override(Theme.titleSmall, {color: "white"})
        }
    }
}
