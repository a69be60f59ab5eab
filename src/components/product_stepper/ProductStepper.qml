pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// A three-step product wizard that keeps its own step and flags while on screen and saves nothing; what is
// typed in its fields goes nowhere.
Item {
    id: root

    // Any width given is ignored: it fills what it is given by its parent.
    property real stepperWidth: 0
    property real stepperHeight: 400
    readonly property ProductStepperState stepper: stepperState

    implicitHeight: root.stepperHeight
    height: root.stepperHeight

    ProductStepperState {
        id: stepperState
    }

    component NavigationRow: RowLayout {
        Layout.fillWidth: true
        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "stepperBotao"
            Material.background: Theme.primary
            Material.foreground: "white"
            text: stepperState.botaoTexto
            onClicked: stepperState.avancar()
        }
    }

    component StepTitle: Item {
        id: title
        required property int step
        required property string text
        implicitWidth: titleRow.implicitWidth
        implicitHeight: titleRow.implicitHeight
        Row {
            id: titleRow
            spacing: 12
            Rectangle {
                width: 28
                height: 28
                radius: 14
                color: stepperState.currentStep === title.step ? Theme.primary : Theme.customColor2
                Text {
                    anchors.centerIn: parent
                    // White reads only on the current step's dark disc.
                    color: stepperState.currentStep === title.step ? "white" : Theme.primaryText
                    font: Theme.labelMedium.font
                    text: String(title.step + 1)
                }
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: Theme.titleMedium
                color: "black"
                text: title.text
            }
        }
        TapHandler {
            onTapped: stepperState.abrirPeloTitulo(title.step)
        }
        KeyStop {
            onActivated: stepperState.abrirPeloTitulo(title.step)
        }
    }

    component OutlinedField: TextField {
        placeholderTextColor: Theme.subText
        leftPadding: 12
        rightPadding: 12
        Layout.fillWidth: true
        font: Theme.bodyMedium.font
        background: Rectangle {
            implicitHeight: 48
            radius: 8
            color: "white"
            border.width: 1
            border.color: Theme.customColor2
        }
    }

    component FlagTile: CheckBox {
        Layout.fillWidth: true
        font: Theme.bodyMedium.font
    }

    Flickable {
        anchors.fill: parent
        contentHeight: steps.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: steps
            width: parent.width
            spacing: 12

            StepTitle {
                objectName: "stepperTitulo0"
                step: 0
                text: "Informações do Produto"
            }
            ColumnLayout {
                objectName: "stepperConteudo0"
                Layout.fillWidth: true
                Layout.leftMargin: 40
                visible: stepperState.currentStep === 0
                OutlinedField { placeholderText: "Nome do Produto" }
                OutlinedField {
                    placeholderText: "Preço"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
                OutlinedField { placeholderText: "Código do Produto" }
                OutlinedField { placeholderText: "Grupo do Produto" }
                OutlinedField { placeholderText: "Unidade de Medida" }
                NavigationRow {}
            }

            StepTitle {
                objectName: "stepperTitulo1"
                step: 1
                text: "Configurações Gerais"
            }
            ColumnLayout {
                objectName: "stepperConteudo1"
                Layout.fillWidth: true
                Layout.leftMargin: 40
                visible: stepperState.currentStep === 1
                FlagTile {
                    objectName: "stepperFavorito"
                    text: "Favorito"
                    checked: stepperState.favorito
                    onToggled: stepperState.favorito = checked
                }
                FlagTile {
                    text: "Baixa Estoque"
                    checked: stepperState.baixaEstoque
                    onToggled: stepperState.baixaEstoque = checked
                }
                FlagTile {
                    text: "Permite Desconto"
                    checked: stepperState.permiteDesconto
                    onToggled: stepperState.permiteDesconto = checked
                }
                FlagTile {
                    text: "Permite Acréscimo"
                    checked: stepperState.permiteAcrescimo
                    onToggled: stepperState.permiteAcrescimo = checked
                }
                FlagTile {
                    text: "Abre Complementos"
                    checked: stepperState.abreComplementos
                    onToggled: stepperState.abreComplementos = checked
                }
                NavigationRow {}
            }

            StepTitle {
                objectName: "stepperTitulo2"
                step: 2
                text: "Configurações Fiscais"
            }
            ColumnLayout {
                objectName: "stepperConteudo2"
                Layout.fillWidth: true
                Layout.leftMargin: 40
                visible: stepperState.currentStep === 2
                OutlinedField { placeholderText: "Código NCM" }
                OutlinedField { placeholderText: "Código CEST" }
                NavigationRow {}
            }
        }
    }
}
