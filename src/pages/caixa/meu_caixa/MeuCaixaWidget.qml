import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Bound, the page fails to load under Qt 6.4 (its list's header is a component the ListView makes): the file is
// not bound, so qmllint can't tell the header's reads of the file's ids from unqualified ones.
// qmllint disable unqualified

// "Meu Caixa": the balance of the open operation's reinforcements and withdrawals, the ways to record one
// more or to close the register, and the movements themselves. A ring until the gate lets the user in.
Page {
    id: root

    required property MeuCaixaModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 5

    objectName: "meuCaixaPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        visible: root.pageModel.acessoLiberado
        Material.background: Theme.primaryBackground
        Material.elevation: 0
        height: root.pageModel.acessoLiberado ? 56 : 0

        AppIconButton {
            objectName: "voltarButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow-left"
            borderRadius: 20
            action: function () { root.pageModel.voltar() }
        }
        StyledText {
            objectName: "meuCaixaTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Meu Caixa"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    BusyIndicator {
        objectName: "acessoRing"
        anchors.centerIn: parent
        visible: !root.pageModel.acessoLiberado
        running: !root.pageModel.acessoLiberado
    }

    ListView {
        id: lista
        objectName: "meuCaixaBody"
        visible: root.pageModel.acessoLiberado
        // No current row, ever: a view gives its current row the keys, and its first movement would take them
        // from the button that recorded it (the model was once set only with a movement, which made a row
        // current each time). Its rows are no controls.
        currentIndex: -1
        anchors.fill: parent
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 16
        bottomMargin: 16
        model: root.pageModel.movimentacoes

        header: ColumnLayout {
            width: lista.width
            spacing: 16

            // The balance card with its badge over the top edge.
            Item {
                Layout.fillWidth: true
                implicitHeight: saldoCard.height + 34

                Rectangle {
                    id: saldoCard
                    y: 34
                    width: parent.width
                    height: saldoColuna.implicitHeight + 56
                    radius: 16
                    color: "white"

                    ColumnLayout {
                        id: saldoColuna
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 40
                        spacing: 4
                        StyledText {
                            Layout.alignment: Qt.AlignHCenter
                            textStyle: Theme.titleMedium
                            color: Theme.secondaryText
                            text: "Inserções - Sangrias"
                        }
                        StyledText {
                            objectName: "saldoTexto"
                            visible: !root.pageModel.semOperacao
                            Layout.alignment: Qt.AlignHCenter
                            textStyle: Theme.headlineMedium
                            text: root.pageModel.saldoTexto
                        }
                        // Closed, and no sale since: no balance to show.
                        StyledText {
                            objectName: "semOperacaoTexto"
                            visible: root.pageModel.semOperacao
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: saldoCard.width - 32
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            textStyle: Theme.bodyLarge
                            color: Theme.primaryText
                            text: root.pageModel.semOperacaoTexto
                        }
                    }
                }
                Badge {
                    glyph: "currency-usd"
                }
            }

            // The actions card.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: acoes.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: acoes
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        FFButtonWidget {
                            objectName: "insercaoButton"
                            enabled: !root.pageModel.semOperacao
                            opacity: enabled ? 1 : 0.4
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Inserção"
                            iconName: "plus"
                            showLoadingIndicator: false
                            options: FFButtonOptions { width: Infinity; height: 44; borderRadius: 12; color: Theme.primary }
                            action: function () { root.pageModel.inserir() }
                        }
                        FFButtonWidget {
                            objectName: "sangriaButton"
                            enabled: !root.pageModel.semOperacao
                            opacity: enabled ? 1 : 0.4
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Sangria"
                            iconName: "minus"
                            showLoadingIndicator: false
                            options: FFButtonOptions { width: Infinity; height: 44; borderRadius: 12; color: Theme.primary }
                            action: function () { root.pageModel.sangrar() }
                        }
                    }
                    FFButtonWidget {
                        objectName: "encerrarButton"
                        enabled: !root.pageModel.semOperacao
                        opacity: enabled ? 1 : 0.4
                        Layout.alignment: Qt.AlignHCenter
                        text: "Encerrar"
                        iconName: "checkbox-marked-outline"
                        options: FFButtonOptions { width: 200; height: 44; borderRadius: 12; color: Theme.secondary }
                        action: function () { return root.pageModel.encerrar() }
                    }
                }
            }

            // The movements' heading, only with movements; it starts below the badge over its top edge.
            Item {
                visible: root.pageModel.temMovimentacoes
                Layout.fillWidth: true
                implicitHeight: root.pageModel.temMovimentacoes ? movimentacoesCard.y + movimentacoesCard.height : 0

                Rectangle {
                    id: movimentacoesCard
                    y: 34
                    width: parent.width
                    height: movimentacoesTitulo.y + movimentacoesTitulo.height + 16
                    radius: 16
                    color: "white"

                    StyledText {
                        id: movimentacoesTitulo
                        objectName: "movimentacoesTitulo"
                        anchors.horizontalCenter: parent.horizontalCenter
                        // The badge reaches 34 into the card.
                        y: 34 + 8
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Movimentações"
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.margins: 12
                        height: 1
                        color: Theme.alternate
                    }
                }
                Badge {
                    objectName: "movimentacoesBadge"
                    glyph: "clipboard-clock-outline"
                }
            }
        }

        delegate: Rectangle {
            id: linha
            required property int index
            required property bool suprimento
            required property string nomeResponsavel
            required property string horaTexto
            required property string valorTexto
            required property string descricao

            objectName: "movimentacaoRow" + linha.index
            width: ListView.view.width
            implicitHeight: Math.max(64, conteudo.implicitHeight + 16)
            color: "white"

            RowLayout {
                id: conteudo
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12

                Rectangle {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    radius: 18
                    color: linha.suprimento ? "#E8F5E9" : "#FFEBEE"
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 20
                        color: linha.suprimento ? "#2E7D32" : "#C62828"
                        text: MdiFont.glyph(linha.suprimento ? "plus" : "minus")
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "movimentacaoNome"
                        Layout.fillWidth: true
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        elide: Text.ElideRight
                        text: linha.nomeResponsavel
                    }
                    StyledText {
                        objectName: "movimentacaoHora"
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.secondaryText
                        text: linha.horaTexto
                    }
                }
                ColumnLayout {
                    Layout.maximumWidth: linha.width / 2
                    spacing: 2
                    StyledText {
                        objectName: "movimentacaoValor"
                        Layout.alignment: Qt.AlignRight
                        textStyle: Theme.titleSmall
                        color: linha.suprimento ? "#2E7D32" : "#C62828"
                        text: linha.valorTexto
                    }
                    StyledText {
                        objectName: "movimentacaoDescricao"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        textStyle: Theme.bodySmall
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: linha.descricao
                    }
                }
            }
        }
    }

    // A round badge over the top edge of the card it sits in.
    component Badge: Rectangle {
        id: badge
        property string glyph
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: 68
        height: 68
        radius: 34
        color: Theme.primary
        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 32
            color: "white"
            text: MdiFont.glyph(badge.glyph)
        }
    }
}
