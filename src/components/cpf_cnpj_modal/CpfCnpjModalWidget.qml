import QtQuick
import QtQuick.Layouts
import Pdv

// Links a CPF or CNPJ to the sale, replaces it or removes it. The cross stays usable while an operation
// runs; the footer and the field's clear control wait for it. Enter is "Salvar", in the field or out of it.
DialogFrame {
    id: root

    required property CpfCnpjModalModel model

    width: Math.min(480, (root.parent ? root.parent.width : 512) - 32)

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }
    Connections {
        target: documentoField.input
        function onAccepted() {
            root.salvarPeloTeclado()
        }
    }

    function salvarPeloTeclado() {
        if (!root.model.busy)
            TovraControls.run(function () { return root.model.salvar() }, "CPF_CNPJ")
    }

    // The content's parts name each other; it is made with the control either way.
    contentItem: TovraHeader { // qmllint disable deferred-property-id
        id: header
        objectName: "cpfCnpjModal"
        title: "Adicionar CPF/CNPJ"
        closeAction: function () { root.model.fechar() }
        implicitHeight: column.implicitHeight + 55 + 16
        Keys.onReturnPressed: root.salvarPeloTeclado()
        Keys.onEnterPressed: root.salvarPeloTeclado()

        // A tap outside the input takes the keyboard away.
        MouseArea {
            readonly property bool tapAway: true
            anchors.fill: parent
            onClicked: header.forceActiveFocus()
        }

        ColumnLayout {
            id: column
            x: 16
            y: 55 + 8
            width: header.width - 32
            spacing: 16

            DocumentoCpfCnpjFieldWidget {
                id: documentoField
                objectName: "documentoFieldWidget"
                Layout.fillWidth: true
                model: root.model.documentoController.fieldModel
                isLoading: root.model.busy
                label: "Informe o CPF ou CNPJ para vincular à venda."
                clearAction: function () { return root.model.limpar() }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                TovraCancelarButton {
                    objectName: "cancelarButton"
                    Layout.fillWidth: true
                    enabled: !root.model.busy
                    pressAction: function () { root.model.fechar() }
                }
                TovraSalvarButton {
                    objectName: "salvarButton"
                    Layout.fillWidth: true
                    enabled: !root.model.busy
                    pressAction: function () { return root.model.salvar() }
                }
            }
        }
    }
}
