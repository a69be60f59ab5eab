pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Pdv

// A pie chart: one section per value, its share of the circle titled in percent. A title sits in its section
// when it fits there and reads on its colour; otherwise beside the pie on `backgroundColor`, with a line to
// its section. Titles never overlap: the chart asks for the room they need (implicit size).
Item {
    id: root

    // Numbers, date-times or texts.
    property var values: []
    // Colours or colour texts, one a section, repeated when fewer. Not a list<color>: a page model's list of
    // colours reached it empty, and the sections were drawn in nothing.
    property var colors: []
    property list<real> radius: [100]
    property list<color> borderColors: ["transparent"]
    property real centerSpaceRadius: 0
    property color centerSpaceColor: "transparent"
    property textStyle sectionTitleStyle: Theme.headlineSmall
    // What is drawn around the pie, where the titles that don't fit in their sections are read.
    property color backgroundColor: "white"
    readonly property alias model: chart

    implicitWidth: Math.max(250, chart.neededWidth)
    implicitHeight: Math.max(200, chart.neededHeight)

    AppPieChartModel {
        id: chart
        values: root.values
        colors: root.colors
        // The chart takes a list of any values and converts each; a typed list reaches it as one.
        radius: root.radius // qmllint disable type
        // The chart takes a list of any values and converts each; a typed list reaches it as one.
        borderColors: root.borderColors // qmllint disable type
        labelFont: root.sectionTitleStyle.font
        width: root.width
        height: root.height
        centerSpaceRadius: root.centerSpaceRadius
        backgroundColor: root.backgroundColor
    }

    Repeater {
        model: chart.sectionCount

        delegate: Item {
            id: section
            required property int index
            readonly property var sectionData: chart.sections[section.index]
            property real startAngle: section.sectionData.startAngle
            property real sweepAngle: section.sectionData.sweepAngle
            readonly property real radius: section.sectionData.radius
            readonly property real cx: root.width / 2
            readonly property real cy: root.height / 2

            anchors.fill: parent

            Behavior on startAngle { NumberAnimation { duration: 150; easing.type: Easing.Linear } }
            Behavior on sweepAngle { NumberAnimation { duration: 150; easing.type: Easing.Linear } }

            // Smoothed by the shape itself: a multisampled layer draws nothing where the graphics stack has no
            // multisampling, which left only the titles on a blank card.
            Shape {
                anchors.fill: parent
                antialiasing: true

                ShapePath {
                    fillColor: section.sectionData.color
                    strokeColor: "transparent"
                    strokeWidth: 0
                    startX: section.cx
                    startY: section.cy

                    PathAngleArc {
                        centerX: section.cx
                        centerY: section.cy
                        radiusX: section.radius
                        radiusY: section.radius
                        startAngle: section.startAngle - 90
                        sweepAngle: section.sweepAngle
                    }
                    PathLine {
                        x: section.cx
                        y: section.cy
                    }
                }
            }
        }
    }

    Repeater {
        model: chart.labels

        delegate: Item {
            id: label
            required property int index
            required property var modelData

            anchors.fill: parent
            z: 1

            Shape {
                anchors.fill: parent
                visible: label.modelData.outside
                antialiasing: true

                ShapePath {
                    strokeColor: "#8A9199"
                    strokeWidth: 1
                    fillColor: "transparent"
                    startX: label.modelData.fromX
                    startY: label.modelData.fromY

                    PathLine {
                        x: label.modelData.toX
                        y: label.modelData.toY
                    }
                }
            }
            StyledText {
                objectName: "pieLabel" + label.index
                x: label.modelData.x
                y: label.modelData.y
                width: label.modelData.width
                height: label.modelData.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textStyle: root.sectionTitleStyle
                fallbackColor: label.modelData.color
                text: label.modelData.text
            }
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: root.centerSpaceRadius * 2
        height: width
        radius: root.centerSpaceRadius
        color: root.centerSpaceColor
        visible: root.centerSpaceRadius > 0
    }
}
