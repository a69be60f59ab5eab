import QtQuick
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The product groups of the local tables, behind the menu permission, each in its colour and icon.
CadastroListPage {
    id: root

    required property CadastroGruposModel pageModel

    objectName: "cadastroGruposPage"
    frame: root.pageModel.frame
    searchController: root.pageModel.textController
    pageTitle: "Grupos"
    countLabel: "Grupos Cadastrados"
    countText: root.pageModel.quantidadeTexto
    countIcon: "layers-outline"
    // No placeholder: an empty list is an empty panel.
    empty: false
    rows: root.pageModel.grupos

    onNovoRequested: root.pageModel.novo()
    onSearchEdited: (text) => root.pageModel.pesquisar(text)
    onClearRequested: root.pageModel.limpar()
    onRefreshRequested: root.pageModel.atualizar()
    onBackRequested: root.pageModel.voltar()

    rowDelegate: Component {
        Rectangle {
            id: row
            required property int index
            required property string nome
            required property string ordem
            required property string iconName
            required property color corIcone
            required property color corDisco

            objectName: "grupoRow" + row.index
            width: ListView.view.width
            height: 68
            radius: 12
            color: "white"
            border.width: 1
            border.color: Theme.customColor2

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 12

                Rectangle {
                    objectName: "grupoBadge"
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: row.corDisco
                    DinamicIcon {
                        objectName: "grupoIcone"
                        anchors.centerIn: parent
                        iconName: row.iconName
                        size: 24
                        color: row.corIcone
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "grupoNome"
                        Layout.fillWidth: true
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        text: row.nome
                        elide: Text.ElideRight
                    }
                    StyledText {
                        objectName: "grupoOrdem"
                        Layout.fillWidth: true
                        textStyle: Theme.bodySmall
                        fallbackColor: "#6D6E74"
                        text: row.ordem
                    }
                }
            }
            TapHandler {
                onTapped: root.pageModel.abrirGrupo(row.index)
            }
            KeyStop {
                // A row among rows: the ring inside it, where the next row does not cover it.
                ringMargin: 0
                onActivated: root.pageModel.abrirGrupo(row.index)
            }
        }
    }
}
