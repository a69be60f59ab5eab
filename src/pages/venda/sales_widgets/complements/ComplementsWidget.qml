import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv
// Bound, the notes' list failed to make its header under Qt 6.4 (a component the ListView makes): the file is
// not bound, so qmllint can't tell the header's and the delegates' reads of the file's ids from unqualified
// ones.
// qmllint disable unqualified

// The complements and notes of one launched item, in a bottom sheet 65 % of the window high that neither a
// tap outside nor a drag closes: "Confirmar" closes it with the sale, "Cancelar" (or Esc) with nothing.
DialogFrame {
    id: root

    required property ComplementsModel model
    readonly property real windowWidth: root.parent ? root.parent.width : 800
    readonly property real windowHeight: root.parent ? root.parent.height : 600

    dismissible: false
    // Enter presses nothing of its own here: a scanner's code ends with one, and a sheet confirmed by it
    // would send the item to the kitchen unchosen. Its buttons take Enter when Tab has reached them.
    defaultButton: semPadrao
    anchors.centerIn: null
    x: 0
    // Qt 6.4's description of the Qt object types inputMethod as a plain QObject.
    y: root.windowHeight - root.height - Qt.inputMethod.keyboardRectangle.height // qmllint disable type
    width: root.windowWidth
    height: root.windowHeight * 0.65
    topMargin: 0

    Connections {
        target: root.model
        function onPopRequested() {
            root.finish(true)
        }
        // The sheet opens on the notes until the groups are read, and its first field takes the keys then:
        // once a group's tab replaces the notes, a hidden note field must not keep them.
        function onTabChanged() {
            if (!root.model.isObservacaoTab && root.novaObservacao && root.novaObservacao.activeFocus)
                card.forceActiveFocus()
        }
        function onNovaObservacaoCleared() {
            if (root.novaObservacao)
                root.novaObservacao.text = ""
        }
    }
    onOpened: root.model.start()

    component Pill: Rectangle {
        id: pill
        property string glyph
        property string label
        property bool aberto
        signal tapped()
        implicitWidth: pillRow.implicitWidth + 28
        implicitHeight: 40
        radius: 20
        color: pill.aberto ? "#530CA3" : "transparent"
        RowLayout {
            id: pillRow
            anchors.centerIn: parent
            spacing: 6
            Text {
                font.family: MdiFont.family
                font.pixelSize: 18
                color: pill.aberto ? "white" : "#006699"
                text: MdiFont.glyph(pill.glyph)
            }
            Text {
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: pill.aberto ? "white" : "#006699"
                text: pill.label
            }
        }
        TapHandler {
            onTapped: pill.tapped()
        }
        KeyStop {
            cornerRadius: pill.radius
            onActivated: pill.tapped()
        }
    }

    // A round glyph that does what its tap does, by Enter or Space once Tab has reached it.
    component GlyphButton: Text {
        id: glyphButton
        signal tapped()
        font.family: MdiFont.family
        font.pixelSize: 32
        TapHandler {
            onTapped: glyphButton.tapped()
        }
        KeyStop {
            cornerRadius: glyphButton.height / 2
            onActivated: glyphButton.tapped()
        }
    }

    // A note added by Enter draws the notes anew: the keys left with the list (or an item of it that takes
    // none) go back to the field for the next note. Cards and glyphs drawn anew take theirs back themselves.
    Connections {
        id: keysWatcher
        target: root.contentItem ? root.contentItem.Window.window : null
        function onActiveFocusItemChanged() {
            const foco = root.contentItem.Window.activeFocusItem
            if (root.novaObservacao && root.novaObservacao.visible && root._semControle(foco, notas))
                root.novaObservacao.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    // Not while the sheet goes: its items leave one by one, each handing the keys on.
    Component.onDestruction: keysWatcher.enabled = false
    function _semControle(foco: Item, area: Item): bool {
        if (!foco || (foco as KeyStop) !== null || foco instanceof TextEdit || foco instanceof TextInput)
            return false
        for (let item = foco; item; item = item.parent) {
            if (item === area)
                return true
        }
        return false
    }

    // A note's input: one to three lines, at most 100 characters, red with its notice at the limit.
    component NoteInput: ColumnLayout {
        id: note
        property alias field: area
        property bool noLimite
        property bool readOnly
        // Enter in the field: a note is one short line for the kitchen, not a paragraph.
        signal submitted()
        spacing: 2
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(area.implicitHeight, 3 * area.font.pixelSize * 1.4 + 16)
            TextArea {
                placeholderTextColor: Theme.subText
                id: area
                wrapMode: TextArea.Wrap
                readOnly: note.readOnly
                opacity: note.readOnly ? 0.5 : 1
                font.pixelSize: 15
                // Tab and Shift+Tab go on to the next control instead of typing a tab into the note.
                Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                Keys.onReturnPressed: note.submitted()
                Keys.onEnterPressed: note.submitted()
                onTextChanged: {
                    if (area.length > 100)
                        area.remove(100, area.length)
                }
                background: Rectangle {
                    radius: 8
                    color: "white"
                    border.width: note.noLimite ? 2 : 1
                    border.color: note.noLimite ? "#DC2626" : "#D8E4EE"
                }
                // Inside the field: the scroll view moves its box out of it and clips what lies beyond.
                FocusRing {
                    visible: area.activeFocus
                    margin: 1
                    cornerRadius: 4
                }
            }
        }
        Text {
            objectName: "limiteAviso"
            visible: note.noLimite
            font.pixelSize: 12
            color: "#DC2626"
            text: "Limite máximo de 100 caracteres atingido."
        }
    }

    // The content's parts name each other; it is made with the control either way.
    contentItem: TovraCardHeader { // qmllint disable deferred-property-id
        id: card
        objectName: "complementsSheet"
        bottomRadius: 0
        // Holds the keyboard while no note is typed into, so that Esc reaches the sheet; a dialog opened
        // over it takes the keys first.
        focus: true
        Keys.onEscapePressed: function (event) {
            event.accepted = true
            root.model.cancelar()
        }

        Item {
            id: semPadrao
        }

        // A tap in the sheet outside an input takes the keyboard focus away.
        MouseArea {
            readonly property bool tapAway: true
            anchors.fill: parent
            onClicked: card.forceActiveFocus()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10

            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                contentWidth: pills.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                RowLayout {
                    id: pills
                    x: Math.max(0, (parent.parent.width - width) / 2)
                    spacing: 4
                    Pill {
                        objectName: "observacaoPill"
                        glyph: "file-document-edit-outline"
                        label: "Observação"
                        aberto: root.model.isObservacaoTab
                        onTapped: root.model.abrirObservacoes()
                    }
                    Repeater {
                        model: root.model.grupos
                        delegate: RowLayout {
                            id: grupoPill
                            required property var modelData
                            required property int index
                            spacing: 4
                            Pill {
                                objectName: "grupoPill" + grupoPill.index
                                glyph: "plus-circle"
                                label: grupoPill.modelData.nome
                                aberto: !root.model.isObservacaoTab && grupoPill.modelData.id === root.model.grupoSelecionadoId
                                onTapped: root.model.abrirGrupo(grupoPill.index)
                            }
                            Rectangle {
                                Layout.preferredWidth: 1
                                Layout.preferredHeight: 24
                                color: "#D8E4EE"
                            }
                        }
                    }
                }
            }

            // Groups or complements that could not be read are left out; the line says how many.
            Text {
                objectName: "omitidosTexto"
                Layout.fillWidth: true
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.family: "Nunito"
                font.pixelSize: 13
                color: "#57636C"
                text: root.model.omitidosTexto
            }

            GridView {
                id: grid
                objectName: "complementosGrid"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !root.model.isObservacaoTab
                clip: true
                readonly property int columns: root.model.columns(root.windowWidth)
                cellWidth: width / grid.columns
                cellHeight: 132
                model: root.model.complementos
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Rectangle {
                        objectName: "complementoCard" + cell.index
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 6
                        height: 92
                        radius: 10
                        color: cell.modelData.selecionado ? "#EEF6FA" : "white"
                        border.color: cell.modelData.borda
                        border.width: cell.modelData.selecionado ? 2.5 : 1
                        // The glow of a price-changing complement not chosen yet.
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -3
                            z: -1
                            radius: parent.radius + 3
                            color: "transparent"
                            border.width: 3
                            border.color: cell.modelData.brilho
                            opacity: 0.3
                            visible: cell.modelData.brilho !== ""
                        }
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 6
                            spacing: 2
                            Text {
                                objectName: "complementoNome" + cell.index
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: "#003366"
                                text: cell.modelData.nome
                            }
                            Text {
                                objectName: "complementoPreco" + cell.index
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                visible: cell.modelData.precoTexto !== ""
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                color: cell.modelData.precoCor
                                text: cell.modelData.precoTexto
                            }
                        }
                        Rectangle {
                            objectName: "complementoBadge" + cell.index
                            visible: cell.modelData.selecionado
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: -6
                            width: 24
                            height: 24
                            radius: 12
                            color: "#006699"
                            Text {
                                objectName: "complementoQuantidade" + cell.index
                                anchors.centerIn: parent
                                font.pixelSize: 12
                                font.bold: true
                                color: "white"
                                text: cell.modelData.quantidade
                            }
                        }
                        TapHandler {
                            onTapped: root.model.adicionar(cell.index)
                        }
                        KeyStop {
                            cornerRadius: 10
                            onActivated: root.model.adicionar(cell.index)
                        }
                    }
                    GlyphButton {
                        objectName: "complementoRetirar" + cell.index
                        visible: cell.modelData.selecionado
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4
                        font.pixelSize: 24
                        color: "#DC2626"
                        text: MdiFont.glyph("minus-circle")
                        onTapped: root.model.retirar(cell.index)
                    }
                }
            }

            ListView {
                id: notas
                objectName: "observacoesList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: root.model.isObservacaoTab
                clip: true
                spacing: 8
                header: RowLayout {
                    width: notas.width
                    spacing: 8
                    NoteInput {
                        id: novaObservacaoInput
                        Layout.fillWidth: true
                        noLimite: root.model.novaObservacaoNoLimite
                        onSubmitted: root.model.submeterNovaObservacao()
                        Component.onCompleted: {
                            novaObservacao = novaObservacaoInput.field
                            novaObservacaoInput.field.objectName = "novaObservacaoField"
                            novaObservacaoInput.field.placeholderText = "Digite uma observação"
                        }
                        Connections {
                            target: novaObservacaoInput.field
                            function onTextChanged() {
                                root.model.digitarNovaObservacao(novaObservacaoInput.field.text)
                            }
                        }
                    }
                    GlyphButton {
                        objectName: "adicionarObservacaoButton"
                        Layout.alignment: Qt.AlignTop
                        color: "#00B074"
                        text: MdiFont.glyph("plus-circle")
                        onTapped: root.model.submeterNovaObservacao()
                    }
                }
                model: root.model.observacoes
                delegate: RowLayout {
                    id: linha
                    required property var modelData
                    required property int index
                    width: notas.width
                    spacing: 8
                    NoteInput {
                        id: existente
                        Layout.fillWidth: true
                        readOnly: root.model.lancadoPreviamente
                        noLimite: root.model.limitesRevision >= 0 && root.model.noLimiteDe(linha.modelData.id)
                        Component.onCompleted: {
                            existente.field.objectName = "observacaoField" + linha.index
                            existente.field.text = linha.modelData.texto
                        }
                        Connections {
                            target: existente.field
                            function onTextChanged() {
                                root.model.digitarObservacao(linha.modelData.id, existente.field.text)
                            }
                        }
                    }
                    GlyphButton {
                        objectName: "removerObservacao" + linha.index
                        visible: !root.model.lancadoPreviamente
                        Layout.alignment: Qt.AlignTop
                        color: "#DC2626"
                        text: MdiFont.glyph("minus-circle")
                        onTapped: root.model.removerObservacao(linha.modelData.id)
                    }
                }
            }

            // A refused tap says why: a mandatory group left short, a group at its maximum.
            Rectangle {
                objectName: "complementsAviso"
                Layout.fillWidth: true
                visible: root.model.aviso !== ""
                implicitHeight: avisoRow.implicitHeight + 16
                radius: 8
                color: "#FEF3F2"
                border.width: 1
                border.color: "#F04438"
                RowLayout {
                    id: avisoRow
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8
                    Text {
                        font.family: MdiFont.family
                        font.pixelSize: 20
                        color: "#B42318"
                        text: MdiFont.glyph("alert-circle-outline")
                    }
                    Text {
                        objectName: "complementsAvisoTexto"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "#B42318"
                        text: root.model.aviso
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                TovraCancelarButton {
                    objectName: "cancelarButton"
                    Layout.fillWidth: true
                    pressAction: function () {
                        root.model.cancelar()
                    }
                }
                TovraBaseButton {
                    objectName: "confirmarButton"
                    Layout.fillWidth: true
                    text: "Confirmar"
                    pressAction: function () {
                        card.forceActiveFocus()
                        root.model.confirmar()
                    }
                }
            }
        }
    }

    property TextArea novaObservacao: null
}
