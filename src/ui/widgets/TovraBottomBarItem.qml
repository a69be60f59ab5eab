import QtQuick

// One item of the bottom bar. `opacity` 0 hides it and keeps its slot.
QtObject {
    property string label
    property string svg
    // function(), or null.
    property var tapAction: null
    // A ring in place of the icon; taps are ignored meanwhile.
    property bool isLoading: false
    property bool disabled: false
    property real opacity: 1
    // NaN: the icon's standard width.
    property real strokeWidth: NaN
}
