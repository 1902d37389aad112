// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the window's icon font, Material Icons, comes from: the file that Debian's
// fonts-material-design-icons-iconfont installs, read at run time, or the copy embedded in
// the program when it is built with ZORVALA_EMBED_ICON_FONT. Icons.qml loads it from here.
#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zorvala {

class IconFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl source READ source CONSTANT)

public:
    explicit IconFont(QObject *parent = nullptr);

    // A file: URL of the system's font, or the qrc: URL of the embedded copy.
    static QUrl source();
    // Whether the program carries its own copy of the font.
    static bool isEmbedded();
};

} // namespace zorvala
