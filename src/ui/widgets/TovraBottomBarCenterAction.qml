import QtQuick

// The large round button in the middle of the bottom bar: `svg` drawn filled, or else `icon` (Material
// Design Icons name).
QtObject {
    property string svg
    property string icon
    // function()
    property var tapAction: null
    property color backgroundColor: "#530CA3"
    property color iconColor: "#ADDE0B"
    property real strokeWidth: NaN
}
