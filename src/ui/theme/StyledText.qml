import QtQuick
import Pdv

// A Text in a named style. A style without colour leaves `fallbackColor`, the colour of the control
// that shows the text.
Text {
    id: root

    property textStyle textStyle
    property color fallbackColor: Theme.primaryText

    font: root.textStyle.font
    color: root.textStyle.hasColor ? root.textStyle.color : root.fallbackColor
    lineHeightMode: root.textStyle.hasLineHeight ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: root.textStyle.hasLineHeight ? root.textStyle.lineHeightPixels : 1.0
}
