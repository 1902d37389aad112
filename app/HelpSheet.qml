// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvala

// The modal help sheet: it slides up from the bottom edge over the dimmed screen, shows the
// heading, the strip of help entries and a close button, and closes by that button, a tap on
// the dimmed area, a downward drag or Escape. Its content exists only while it shows, so
// every opening starts afresh, with the strip at its start.
Drawer {
    id: sheet

    // The entries' row: ten cells of 80 and an inset of 10 around them.
    readonly property real cellWidth: 80
    readonly property real stripInset: 10
    readonly property real stripMargin: 20
    readonly property real stripContentWidth: HelpEntries.entries.length * cellWidth + 2 * stripInset
    // The content while the sheet shows; null while it is closed.
    readonly property Item content: (contentItem as Loader).item as Item

    objectName: "helpSheet"
    edge: Qt.BottomEdge
    width: parent.width
    height: 200
    modal: true
    interactive: true
    // Opened only by the help button, never by a swipe from the window's edge.
    dragMargin: 0
    padding: 0
    // Material 3 (Qt 6.5 on) pads a bottom sheet's top for its rounded corners.
    topPadding: 0
    // Takes the keyboard while open: Tab reaches the close button, Escape closes the sheet.
    focus: true
    Material.background: MyApp.helpSheetBackground

    // The style's panel, square (Material 3, from Qt 6.5, rounds a sheet's top corners), with a
    // shadow of its own above it in place of the style's layer: a gradient fitted to the
    // style's shadow at the sheet's elevation, row by row within two levels of a channel over
    // the dimmed page, across the whole width (the style's fades over the last 20 px at either
    // end). The toolkit's software renderer draws no layer: the sheet showed its texts alone.
    background: Rectangle {
        color: sheet.Material.dialogColor

        Rectangle {
            anchors.bottom: parent.top
            width: parent.width
            height: 56
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.rgba(0, 0, 0, 0)
                }
                GradientStop {
                    position: 0.15
                    color: Qt.rgba(0, 0, 0, 0.006)
                }
                GradientStop {
                    position: 0.29
                    color: Qt.rgba(0, 0, 0, 0.024)
                }
                GradientStop {
                    position: 0.473
                    color: Qt.rgba(0, 0, 0, 0.054)
                }
                GradientStop {
                    position: 0.652
                    color: Qt.rgba(0, 0, 0, 0.108)
                }
                GradientStop {
                    position: 0.83
                    color: Qt.rgba(0, 0, 0, 0.175)
                }
                GradientStop {
                    position: 1
                    color: Qt.rgba(0, 0, 0, 0.256)
                }
            }
        }
    }

    contentItem: Loader {
        active: sheet.visible
        sourceComponent: sheetContent
    }

    // Outside the deferred contentItem, so the ids of its objects stay deferred with it. The
    // linter of Qt 6.4 takes every use of the sheet's id inside a component for an unqualified
    // access; this component is only ever made by the sheet's loader, in the sheet's context.
    // qmllint disable unqualified
    Component {
        id: sheetContent

        ColumnLayout {
            objectName: "helpSheetContent"
            spacing: 0

            Label {
                objectName: "helpHeading"
                text: "Ayuda:"
                color: MyApp.helpText
                font.pixelSize: 25
                Layout.margins: 20
                Layout.alignment: Qt.AlignHCenter
            }

            ListView {
                objectName: "helpStrip"
                orientation: ListView.Horizontal
                model: HelpEntries.entries
                leftMargin: sheet.stripInset
                rightMargin: sheet.stripInset
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                // Every cell exists at once, so the strip reports all ten entries.
                cacheBuffer: sheet.stripContentWidth
                // Cells scrolled past either end are cut at the strip's edges.
                clip: true
                // Tab reaches the strip; Left and Right move along the entries, scrolling the
                // ones out of view in, and a line marks the current one.
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Layout.margins: sheet.stripMargin
                Layout.alignment: Qt.AlignHCenter
                Layout.fillHeight: true
                Layout.preferredWidth: Math.max(0, Math.min(sheet.stripContentWidth,
                                                            sheet.width - 2 * sheet.stripMargin))

                // The cell stands inset in a slot of the strip's whole height: a horizontal
                // ListView of Qt 6.8 puts its delegates at its top, whatever y they ask for.
                delegate: Item {
                    id: slot

                    required property string modelData

                    width: sheet.cellWidth
                    height: ListView.view.height

                    Item {
                        id: cell

                        readonly property string modelData: slot.modelData

                        objectName: "helpEntry"
                        y: sheet.stripInset
                        width: slot.width
                        height: slot.height - 2 * sheet.stripInset
                        Accessible.role: Accessible.ListItem
                        Accessible.name: cell.modelData

                        // The keyboard's place in the strip: a line under the current entry,
                        // inside its cell, so the strip's edges never cut it.
                        Rectangle {
                            objectName: "helpEntryFocus"
                            y: entryText.contentHeight + 4
                            width: Math.min(entryText.contentWidth, cell.width)
                            height: 2
                            color: MyApp.helpText
                            visible: slot.ListView.isCurrentItem && slot.ListView.view.activeFocus
                        }

                        Label {
                            id: entryText

                            objectName: "helpEntryText"
                            anchors.fill: parent
                            text: cell.modelData
                            color: MyApp.helpText
                            wrapMode: Text.Wrap
                            verticalAlignment: Text.AlignTop
                            Accessible.ignored: true
                        }
                    }
                }
            }

            // The toolkit's close button: its tooltip is the toolkit's English text, and
            // screen readers name it in the window's language.
            IconToolButton {
                objectName: "helpCloseButton"
                glyph: Icons.close
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "Close"
                Accessible.name: "Cerrar"
                Layout.alignment: Qt.AlignHCenter
                onClicked: sheet.close()
            }
        }
    }
    // qmllint enable unqualified
}
