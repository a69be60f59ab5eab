import QtQuick
import Pdv

// The count of order prints that failed and wait for the operator; a tap opens their banner.
Rectangle {
    id: root

    objectName: "falhasImpressaoContador"
    visible: FalhasImpressao.count > 0
    width: rotulo.implicitWidth + 32
    height: 36
    radius: 18
    color: "#B3261E"

    Text {
        id: rotulo
        anchors.centerIn: parent
        text: FalhasImpressao.contadorTexto
        font.family: "Nunito"
        font.pixelSize: 15
        font.bold: true
        color: "white"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: FalhasImpressao.abrirBanner()
    }
}
