// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// For tests that act while a popup closes: its closing motion stretched to two seconds, so
// the test's presses and keys land inside it on any machine.
#pragma once

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QTest>

namespace zorvala::testing {

// Gives `popup` (a Popup, Drawer or Menu of the window) a two-second exit transition: a
// drawer slides closed in that time, any other popup fades out.
inline void slowDownClosing(QObject *popup)
{
    QQmlComponent component(qmlEngine(popup));
    component.setData("import QtQuick\n"
                      "Transition {\n"
                      "    NumberAnimation { property: \"position\"; duration: 2000 }\n"
                      "    NumberAnimation { property: \"opacity\"; to: 0.2; duration: 2000 }\n"
                      "}\n",
        QUrl());
    QObject *exit = component.create();
    QVERIFY2(exit, qPrintable(component.errorString()));
    exit->setParent(popup);
    QVERIFY(QQmlProperty::write(popup, QStringLiteral("exit"), QVariant::fromValue(exit)));
}

} // namespace zorvala::testing
