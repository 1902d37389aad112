// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpentries.h"

#include "liveconversion.h"

namespace zorvala {

HelpEntries::HelpEntries(QObject *parent)
    : QObject(parent)
{
}

QStringList HelpEntries::entries()
{
    QStringList list;
    // The row count is fixed at compile time, so one reservation covers every append.
    list.reserve(qsizetype(helpRows.size()));
    // fromEngine copies each half into a QString of its own.
    for (const LetterPair &row : helpRows)
        list << fromEngine(row.letter) + QStringLiteral(": ") + fromEngine(row.latin);
    return list;
}

} // namespace zorvala
