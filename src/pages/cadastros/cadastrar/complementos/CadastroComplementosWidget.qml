import QtQuick
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The complements of the local tables, behind the menu permission: each with how it changes the price.
CadastroListPage {
    id: root

    required property CadastroComplementosModel pageModel

    objectName: "cadastroComplementosPage"
    frame: root.pageModel.frame
    searchController: root.pageModel.searchBarTextController
    pageTitle: "Complementos"
    countLabel: "Complementos Cadastrados"
    countText: root.pageModel.quantidadeTexto
    countIcon: "layers-outline"
    emptyText: "Nenhum complemento cadastrado ainda."
    empty: root.pageModel.vazia
    rows: root.pageModel.complementos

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
            required property string descricao
            required property string valor
            required property string marca
            required property color cor
            required property color corDisco

            objectName: "complementoRow" + row.index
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
                    objectName: "complementoBadge"
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: row.corDisco
                    Text {
                        objectName: "complementoMarca"
                        anchors.centerIn: parent
                        font.pixelSize: 24
                        font.bold: true
                        color: row.cor
                        text: row.marca
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        Layout.fillWidth: true
                        StyledText {
                            objectName: "complementoNome"
                            Layout.fillWidth: true
                            textStyle: Theme.titleSmall
                            color: Theme.primaryText
                            text: row.nome
                            elide: Text.ElideRight
                        }
                        StyledText {
                            objectName: "complementoValor"
                            visible: row.valor !== ""
                            textStyle: Theme.titleSmall
                            color: Theme.primaryText
                            text: row.valor
                        }
                    }
                    StyledText {
                        objectName: "complementoDescricao"
                        Layout.fillWidth: true
                        textStyle: Theme.bodySmall
                        fallbackColor: "#6D6E74"
                        text: row.descricao
                        elide: Text.ElideRight
                    }
                }
            }
            TapHandler {
                onTapped: root.pageModel.abrirComplemento(row.index)
            }
            KeyStop {
                // A row among rows: the ring inside it, where the next row does not cover it.
                ringMargin: 0
                onActivated: root.pageModel.abrirComplemento(row.index)
            }
        }
    }
}
