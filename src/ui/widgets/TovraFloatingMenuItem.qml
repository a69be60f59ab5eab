import QtQuick

// One entry of a floating menu: the intent it answers, its icon (`svg`, else `icon`, a Material Design
// Icons name), the caption beside it unless blank, and an optional hint shown when it is tapped.
QtObject {
    property var intent
    property string svg
    property string icon
    required property string label
    property string hint
    property real strokeWidth: NaN
}
