// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"

#include <QGuiApplication>
#include <QQuickStyle>

#include "applicationid.h"
#include "myapp.h"

namespace zorvala {

void prepareApplication()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The window class on X11 follows the application's name, and the Wayland app id the
    // desktop file's name: both let the desktop match the window with its desktop entry,
    // whatever name the program was started under.
    QCoreApplication::setApplicationName(windowClass.toString());
    QGuiApplication::setDesktopFileName(desktopFileName.toString());
    MyApp::applyToApplication();
}

QUrl mainWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Zorvala/Main.qml"));
}

} // namespace zorvala
