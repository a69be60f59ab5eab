import QtQuick
import QtQuick.Shapes
import Pdv

// A pie chart: one section per value, its share of the circle titled in percent.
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
    readonly property alias model: chart

    implicitWidth: 250
    implicitHeight: 200

    AppPieChartModel {
        id: chart
        values: root.values
        colors: root.colors
        radius: root.radius
        borderColors: root.borderColors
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
            // Titles sit halfway between the centre hole and the rim.
            readonly property real titleDistance: root.centerSpaceRadius + (section.radius - root.centerSpaceRadius) * 0.5
            readonly property real middle: (section.startAngle + section.sweepAngle / 2 - 90) * Math.PI / 180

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
            StyledText {
                visible: text !== ""
                x: section.cx + Math.cos(section.middle) * section.titleDistance - width / 2
                y: section.cy + Math.sin(section.middle) * section.titleDistance - height / 2
                textStyle: root.sectionTitleStyle
                text: section.sectionData.title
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
