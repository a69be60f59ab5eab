import QtQuick
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The complement groups of the local tables, behind the menu permission.
CadastroListPage {
    id: root

    required property CadastroGrupoComplementosModel pageModel

    objectName: "cadastroGrupoComplementosPage"
    frame: root.pageModel.frame
    searchController: root.pageModel.searchBarTextController
    pageTitle: "Grupos de Complementos"
    countLabel: "Grupos de complementos Cadastrados"
    countText: root.pageModel.quantidadeTexto
    emptyText: "Nenhum complemento cadastrado ainda."
    empty: root.pageModel.vazia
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
            required property string quantidade
            required property bool obrigatorio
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

                CadastroGroupBadge {
                    iconColor: row.corIcone
                    color: row.corDisco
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
                    RowLayout {
                        Layout.fillWidth: true
                        StyledText {
                            objectName: "grupoQuantidade"
                            Layout.fillWidth: true
                            textStyle: Theme.bodySmall
                            fallbackColor: Theme.secondaryText
                            text: row.quantidade
                        }
                        StyledText {
                            objectName: "grupoObrigatorio"
                            visible: row.obrigatorio
                            textStyle: Theme.bodySmall
                            fallbackColor: Theme.primary
                            text: "Obrigatorio"
                        }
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
