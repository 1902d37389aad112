// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one place where the toolkit's strings meet the engine. QString is UTF-16 already, so
// texts go into the engine without a copy.
#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

#include "incremental_conversion.h"
#include "textmodel.h"

namespace zorvala {

// Converts a whole text, as the engine does.
QString convertLatinText(QStringView latin);

// A text of the engine's, such as a letter or a sequence of its tables, as a QString.
QString fromEngine(std::u16string_view text);

// Keeps one text model equal to the conversion of another's text, edit by edit: the work of
// one key press grows with the edit, not with the text.
class LiveConversion {
public:
    // Makes the text of `cyrillic` the conversion of the text of `latin`, as setting it whole
    // would: the selection and composing region of `cyrillic` are cleared. While the two stay
    // in step (`latin` changed by the one edit it reports since the last call, and `cyrillic`
    // not at all), only the part around that edit is converted again and replaced, unless the
    // edit inserted half the text or more; when neither text changed, only the selection is
    // cleared. Otherwise the whole conversion is set.
    void update(const TextModel &latin, TextModel &cyrillic);

private:
    // The conversion of the whole text, which the pieces are made from anew.
    QString convertWhole(QStringView latin);

    IncrementalConversion m_conversion;
    // The revisions of both texts when the Cyrillic text was last made from the Latin one.
    quint64 m_latinRevision = 0;
    quint64 m_cyrillicRevision = 0;
};

} // namespace zorvala
