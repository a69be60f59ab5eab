import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The sales settings hub: four entries open a settings sheet each, "Impressões" leads to the sales printing
// settings.
Page {
    id: root

    required property VendasModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 250 : 16

    objectName: "vendasPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: "white"
        height: 56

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
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Vendas"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ListView {
        id: entries
        objectName: "conteudo"
        anchors.fill: parent
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        topMargin: 16
        bottomMargin: 16
        spacing: 12
        boundsBehavior: Flickable.StopAtBounds
        model: [
            {titulo: "Geral", sheet: VendasModel.Geral, name: "geralEntry"},
            {titulo: "Acréscimos", sheet: VendasModel.Acrescimos, name: "acrescimosEntry"},
            {titulo: "Descontos", sheet: VendasModel.Descontos, name: "descontosEntry"},
            {titulo: "Meios de Pagamentos", sheet: VendasModel.MeiosPagamentos, name: "meiosPagamentosEntry"},
            {titulo: "Impressões", sheet: VendasModel.Nenhuma, name: "impressoesEntry"}
        ]

        delegate: ReservedEntryCard {
            id: entry
            required property var modelData

            objectName: entry.modelData.name
            width: ListView.view.width
            title: entry.modelData.titulo
            onTapped: {
                if (entry.modelData.sheet === VendasModel.Nenhuma)
                    root.pageModel.abrirImpressoes()
                else
                    root.pageModel.abrir(entry.modelData.sheet)
            }
        }
    }

    // One sheet at a time, 90 % of the window high. It can't be dragged; a tap on the barrier closes it like
    // "Fechar". Each opening shows a new view over a new model.
    Popup {
        id: sheet
        objectName: "vendasSheet"
        parent: Overlay.overlay
        modal: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        x: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height * 0.9 : 0
        y: parent ? parent.height - height : 0
        padding: 0
        background: Rectangle {
            color: Theme.primaryBackground
            radius: 16
        }
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
        }
        onClosed: root.pageModel.fecharSheet()

        // The content's parts name each other; it is made with the control either way.
        contentItem: Flickable { // qmllint disable deferred-property-id
            contentHeight: Math.max(height, loader.implicitHeight)
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Loader {
                id: loader
                width: parent.width
            }
        }
    }

    Connections {
        target: root.pageModel
        function onSheetChanged() {
            const views = {
                [VendasModel.Geral]: "vendas_geral/VendasGeralWidget.qml",
                [VendasModel.Acrescimos]: "vendas_acrescimos/VendasAcrescimosWidget.qml",
                [VendasModel.Descontos]: "vendas_desconto/VendasDescontoWidget.qml",
                [VendasModel.MeiosPagamentos]: "vendas_meios_pagamentos/VendasMeiosPagamentosWidget.qml"
            }
            // The view of a closed sheet goes before its model does.
            loader.source = ""
            if (root.pageModel.sheet === VendasModel.Nenhuma) {
                sheet.close()
                return
            }
            loader.setSource("qrc:/Pdv/pages/usar_futuramente/" + views[root.pageModel.sheet],
                             {model: root.pageModel.sheetModel})
            sheet.open()
        }
    }
}
