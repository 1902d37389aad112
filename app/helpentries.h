// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help sheet's entries: how to type the Cyrillic letters that take more than one Latin
// key, and the two signs.
#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <string_view>

namespace zorvala {

// One line per letter: the Cyrillic letter, a colon, one space, and the Latin sequence the
// engine turns into that letter. The upper-case sequences in the engine's table order, then
// the two signs, which exist in lower case only. Written out rather than read from the
// engine's tables, so the help tests check the two against each other.
inline constexpr std::array<std::u16string_view, 10> helpEntries{
    u"Ё: Yo",
    u"Ж: Zh",
    u"Щ: Shhch",
    u"Ш: Shh",
    u"Ч: Ch",
    u"Э: Eh'",
    u"Ю: Yu",
    u"Я: Ya",
    u"ъ: \"",
    u"ь: '",
};

// `helpEntries` for the sheet's strip.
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
