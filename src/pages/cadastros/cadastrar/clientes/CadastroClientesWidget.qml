import QtQuick
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The clients of the local tables, behind the client permission; only the name shows on a row.
CadastroListPage {
    id: root

    required property CadastroClientesModel pageModel

    objectName: "cadastroClientesPage"
    frame: root.pageModel.frame
    searchController: root.pageModel.searchBarTextController
    pageTitle: "Clientes"
    countLabel: "Clientes Cadastrados"
    countText: root.pageModel.quantidadeTexto
    countIcon: "account"
    emptyText: "Nenhum cliente cadastrado ainda."
    empty: root.pageModel.vazia
    rows: root.pageModel.clientes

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

            objectName: "clienteRow" + row.index
            width: ListView.view.width
            height: 64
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
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 22
                    color: Qt.rgba(0x14 / 255, 0xAE / 255, 0x5C / 255, 0.15)
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 24
                        color: "#0E8A4A"
                        text: MdiFont.glyph("account-outline")
                    }
                }
                StyledText {
                    objectName: "clienteNome"
                    Layout.fillWidth: true
                    textStyle: Theme.titleSmall
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    text: row.nome
                }
            }
            TapHandler {
                onTapped: root.pageModel.abrirCliente(row.index)
            }
            KeyStop {
                // A row among rows: the ring inside it, where the next row does not cover it.
                ringMargin: 0
                onActivated: root.pageModel.abrirCliente(row.index)
            }
        }
    }
}
