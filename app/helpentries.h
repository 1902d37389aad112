// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help sheet's entries: how to type the Cyrillic letters that take more than one Latin
// key, and the two signs.
#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "skrivo.h"

namespace zorvala {

// The rows of the engine's compound table that the sheet lists, in table order: the ones
// typed with an upper-case letter, and the two signs, whose sequences hold no letter and which
// exist in lower case only. The lower-case rows are the same letters' small forms.
constexpr bool listedOnHelpSheet(const LetterPair &row)
{
    const char16_t first = row.latin.front();
    return first < u'a' || first > u'z';
}

inline constexpr std::size_t helpEntryCount = static_cast<std::size_t>(
    std::count_if(compoundLetterTable.begin(), compoundLetterTable.end(), listedOnHelpSheet));

inline constexpr std::array<LetterPair, helpEntryCount> helpRows = [] {
    std::array<LetterPair, helpEntryCount> rows{};
    std::copy_if(
        compoundLetterTable.begin(), compoundLetterTable.end(), rows.begin(), listedOnHelpSheet);
    return rows;
}();

// The sheet's strip: one line per row of `helpRows`, the Cyrillic letter, a colon, one space
// and the Latin sequence that the engine turns into that letter.
class HelpEntries : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList entries READ entries CONSTANT)

public:
    explicit HelpEntries(QObject *parent = nullptr);

    // The ten entries, in order.
    static QStringList entries();
};

} // namespace zorvala
