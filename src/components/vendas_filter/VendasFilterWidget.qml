pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pdv

// The period choices of the sales history: a white panel of three buttons under a red close cross. A
// pressed choice shows a ring until its opener has reloaded; the opener then closes the sheet.
Item {
    id: root

    required property VendasFilterModel pageModel
    readonly property string calendarioSvg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none">'
        + '<path d="M6.75 3v2.25M17.25 3v2.25M3 18.75V7.5a2.25 2.25 0 0 1 2.25-2.25h13.5A2.25 2.25 0 0 1 21 7.5v11.25'
        + 'm-18 0A2.25 2.25 0 0 0 5.25 21h13.5A2.25 2.25 0 0 0 21 18.75m-18 0v-7.5A2.25 2.25 0 0 1 5.25 9h13.5'
        + 'A2.25 2.25 0 0 1 21 11.25v7.5" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" '
        + 'stroke-linejoin="round"/></svg>'

    objectName: "vendasFilter"
    implicitWidth: 220
    implicitHeight: panel.y + panel.height

    component Escolha: Item {
        id: escolha

        required property string texto
        required property int opcao
        property bool hoje: false
        readonly property bool ocupado: root.pageModel.emExecucao === escolha.opcao

        width: panel.width
        height: 48

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !escolha.ocupado
            font: Theme.bodyMedium.font
            color: Theme.primaryText
            text: escolha.texto
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !escolha.ocupado && escolha.hoje
            font.family: MdiFont.family
            font.pixelSize: 20
            color: "#8338EC"
            text: MdiFont.glyph("clock-outline")
        }
        TovraIcon {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !escolha.ocupado && !escolha.hoje
            width: 20
            height: 20
            size: 20
            color: "#8338EC"
            svg: root.calendarioSvg
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: escolha.ocupado
            running: escolha.ocupado
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: "#8338EC"
        }
        TapHandler {
            onTapped: root.pageModel.escolher(escolha.opcao)
        }
        KeyStop {
            group: escolha.parent
            ringMargin: 2
            onActivated: root.pageModel.escolher(escolha.opcao)
        }
    }

    Rectangle {
        objectName: "filtroFechar"
        // Above the panel it overlaps; first in the Tab order, as it reads first.
        z: 1
        x: (root.width - width) / 2
        y: panel.y - height / 2
        width: 32
        height: 32
        radius: 16
        color: "white"
        border.color: "#E0E3E7"

        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 20
            color: "#C34848"
            text: MdiFont.glyph("close")
        }
        TapHandler {
            onTapped: root.pageModel.fechar()
        }
        KeyStop {
            cornerRadius: 16
            onActivated: root.pageModel.fechar()
        }
    }

    Rectangle {
        id: panel
        y: 18
        width: root.width
        height: escolhas.height
        radius: 8
        color: "white"

        Column {
            id: escolhas
            // The cross stands over the panel's top edge: the first choice, and its ring, start below it.
            topPadding: 16
            Escolha {
                objectName: "filtroHoje"
                texto: "Hoje"
                opcao: VendasFilterModel.Hoje
                hoje: true
            }
            Escolha {
                objectName: "filtroMesAtual"
                texto: "Mês atual"
                opcao: VendasFilterModel.MesAtual
            }
            Escolha {
                objectName: "filtroUltimos7Dias"
                texto: "Últimos 7 dias"
                opcao: VendasFilterModel.Ultimos7Dias
            }
        }
    }
}
