import QtQuick
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The terminal users of the local tables, behind the user permission; the badge tells the active ones.
CadastroListPage {
    id: root

    required property CadastroUsuariosModel pageModel

    objectName: "cadastroUsuariosPage"
    frame: root.pageModel.frame
    searchController: root.pageModel.searchBarTextController
    pageTitle: "Usuários"
    countLabel: "Usuários Cadastrados"
    countText: root.pageModel.quantidadeTexto
    countIcon: "account"
    // No placeholder: an empty list is an empty panel.
    empty: false
    rows: root.pageModel.usuarios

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
            required property bool ativo
            readonly property color marca: row.ativo ? "#0E8A4A" : "#57636C"

            objectName: "usuarioRow" + row.index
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
                    objectName: "usuarioBadge"
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: Qt.rgba(row.marca.r, row.marca.g, row.marca.b, 0.15)
                    Text {
                        objectName: "usuarioBadgeIcone"
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 24
                        color: row.marca
                        text: MdiFont.glyph("account-outline")
                    }
                }
                StyledText {
                    objectName: "usuarioNome"
                    Layout.fillWidth: true
                    textStyle: Theme.titleSmall
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    text: row.nome
                }
            }
            TapHandler {
                onTapped: root.pageModel.abrirUsuario(row.index)
            }
            KeyStop {
                // A row among rows: the ring inside it, where the next row does not cover it.
                ringMargin: 0
                onActivated: root.pageModel.abrirUsuario(row.index)
            }
        }
    }
}
