// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bare window that the window benchmarks measure the app against: two Material TextAreas
// side by side in a dark window of the app's size, in the panes' font, with nothing of the
// app's own. What the toolkit alone costs for the same keys, pastes and idling.
#pragma once

namespace zorvala::bench {

// The areas are "area0" (left) and "area1" (right).
inline constexpr char bareWindowQml[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    width: 1000
    height: 700
    visible: true
    Material.theme: Material.Dark
    Row {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10
        Repeater {
            model: 2
            ScrollView {
                width: (parent.width - 10) / 2
                height: parent.height
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                TextArea {
                    objectName: "area" + index
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 20
                    selectByMouse: true
                }
            }
        }
    }
}
)";

} // namespace zorvala::bench
