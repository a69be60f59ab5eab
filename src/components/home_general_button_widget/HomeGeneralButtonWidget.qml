import QtQuick
import Pdv

// A tile of the home page's "Geral" section: the label at the start, the icon in a small disc at the end.
HomeTileBase {
    id: root

    // Optional: the home page's model for this tile, told of each rebuild.
    property HomeGeneralButtonModel tileModel: null

    implicitHeight: 96
    iconSize: 25
    tileColor: "#003366"
    discColor: "#006699"
    discSize: 36
    glowColor: "#530CA3"
    labelSize: 16
    iconFirst: false

    onRebuilt: if (root.tileModel) root.tileModel.rebuilt()
}
