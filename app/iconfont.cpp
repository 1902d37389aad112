// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "iconfont.h"

namespace zorvala {

IconFont::IconFont(QObject *parent)
    : QObject(parent)
{
}

QUrl IconFont::source()
{
    // app/CMakeLists.txt defines the file's path unless the build embeds the font.
#ifdef ZORVALA_ICON_FONT_FILE
    return QUrl::fromLocalFile(QStringLiteral(ZORVALA_ICON_FONT_FILE));
#else
    return QUrl(QStringLiteral("qrc:/Zorvala/fonts/MaterialIcons-Regular.ttf"));
#endif
}

bool IconFont::isEmbedded()
{
    return source().scheme() == u"qrc";
}

} // namespace zorvala
