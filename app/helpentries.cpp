// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpentries.h"

namespace zorvala {

HelpEntries::HelpEntries(QObject *parent)
    : QObject(parent)
{
}

QStringList HelpEntries::entries()
{
    QStringList list;
    list.reserve(qsizetype(helpEntries.size()));
    for (std::u16string_view entry : helpEntries)
        list << QString::fromUtf16(entry.data(), qsizetype(entry.size()));
    return list;
}

} // namespace zorvala
