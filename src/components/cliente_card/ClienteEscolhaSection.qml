import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Pdv

// The client part of the fiscal dialogs: the caption with the edit button while a named client is
// chosen, then its card, or the button that opens the client search.
ColumnLayout {
    id: root

    required property ClienteEscolhaModel escolha
    property string selectText: "Selecionar cliente"
    property bool disabled: false

    Layout.fillWidth: true
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.labelLarge
            fallbackColor: Theme.secondaryText
            text: "Cliente / CPF ou CNPJ"
        }
        AbstractButton {
            id: editar
            objectName: "editarClienteButton"
            visible: root.escolha.hasCliente
            enabled: !root.disabled && !root.escolha.busy
            implicitWidth: 32
            implicitHeight: 32
            hoverEnabled: true
            contentItem: Text {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: MdiFont.family
                font.pixelSize: 20
                color: Theme.primary
                text: MdiFont.glyph("account")
            }
            ToolTip.visible: editar.hovered
            ToolTip.text: "Editar dados do cliente"
            onClicked: root.escolha.editar()
        }
    }

    ClienteCardWidget {
        objectName: "clienteCard"
        visible: root.escolha.hasCliente
        nome: root.escolha.nome
        razaoSocial: root.escolha.razaoSocial
        blocos: root.escolha.blocos
        removeAction: root.disabled ? null : function () { root.escolha.remover() }
    }

    OptionButtonWidget {
        objectName: "selecionarClienteButton"
        visible: !root.escolha.hasCliente
        iconName: "account"
        title: root.selectText
        chevron: true
        tint: Theme.primary
        disabled: root.disabled || root.escolha.busy
        tapAction: function () { root.escolha.selecionar() }
    }
}
