import QtQuick
import Pdv

// A tile of the home page's "Venda" section: the icon in a large disc at the start, the label at the end.
HomeTileBase {
    id: root

    // Optional: the home page's model for this tile, told of each rebuild.
    property HomeSalesButtonModel tileModel: null

    implicitHeight: 85
    iconSize: 35
    tileColor: "#530CA3"
    discColor: "#8338EC"
    discSize: 60
    glowColor: "#B4DD2B"
    labelSize: 18
    iconFirst: true

    onRebuilt: if (root.tileModel) root.tileModel.rebuilt()
}
