import QtQuick
import Pdv

// The icon a product group carries, by its name; a name outside the map shows the neutral "food-fork-drink".
Text {
    id: root

    property string iconName
    property real size: 24

    width: root.size
    height: root.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.family: MdiFont.family
    font.pixelSize: root.size
    // The default blue when the screen gives no colour.
    color: "#2196F3"
    text: MdiFont.glyph(IconMap.glyphName(root.iconName))
}
