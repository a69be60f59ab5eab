import QtQuick

// One circular action of the app bar: drawn from `child`, else `icon` (Material Design Icons name), else
// `svg`; an action with none of them is refused by TovraAppBarActionWidget.
QtObject {
    // Shown in the tooltip when the button is tapped.
    property string label
    // function(), or null.
    property var tapAction: null
    property string icon
    property string svg
    property Component child: null
    property bool isActive: false
}
