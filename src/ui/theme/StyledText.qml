import QtQuick
import Pdv

// A Text in a named style. `fallbackColor` is the colour the text is drawn in: the style's own unless the
// screen sets it, the primary text colour for a style without one. A screen that sets it is always obeyed:
// the theme's title styles are white, and a title on a light card must be given its own colour.
Text {
    id: root

    property textStyle textStyle
    property color fallbackColor: root.textStyle.hasColor ? root.textStyle.color : Theme.primaryText

    font: root.textStyle.font
    color: root.fallbackColor
    lineHeightMode: root.textStyle.hasLineHeight ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: root.textStyle.hasLineHeight ? root.textStyle.lineHeightPixels : 1.0

    // A bare Text stays out of the accessibility tree: a screen reader, and the end-to-end tests that read
    // the window as one does, would hear the buttons but never a dialog's message.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}
