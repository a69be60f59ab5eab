import QtQuick
import Pdv

// The look of an FFButtonWidget. A width of Infinity fills the parent; NaN leaves width or height to
// the content.
QtObject {
    // Its colour also colours the label and the loading ring (white when it has none). Font size 0
    // makes an icon-only button.
    property textStyle textStyle
    property real elevation: 2
    property real height: NaN
    property real width: NaN
    property real horizontalPadding: 12
    property real verticalPadding: 4
    property color color: Theme.primary
    property color iconColor: "white"
    // "start" or "end" of the label
    property string iconAlignment: "start"
    property real iconPadding: 0
    property real borderRadius: 0
    property color borderColor: "transparent"
    property real borderWidth: 0
}
