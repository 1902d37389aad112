// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "liveconversion.h"

#include "skrivo.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace zorvala {
namespace {

std::u16string_view engineText(QStringView text)
{
    return {
        reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Negative counts fit no text; the engine converts the whole text for an edit that does not fit.
IncrementalConversion::Edit engineEdit(const TextEdit &edit)
{
    if (edit.position < 0 || edit.removed < 0 || edit.inserted < 0)
        return {std::size_t(-1), std::size_t(-1), std::size_t(-1)};
    return {static_cast<std::size_t>(edit.position), static_cast<std::size_t>(edit.removed),
        static_cast<std::size_t>(edit.inserted)};
}

} // namespace

QString fromEngine(std::u16string_view text)
{
    return QString(
        reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

QString convertLatinText(QStringView latin)
{
    // The engine keeps nothing between calls; one for the whole program is enough.
    static const Skrivo engine;
    return fromEngine(engine.unSkrivo(engineText(latin)));
}

QString LiveConversion::convertWhole(QStringView latin)
{
    // Written where the Cyrillic model will keep it: the one copy of a long conversion.
    const auto room = qsizetype(IncrementalConversion::roomFor(std::size_t(latin.size())));
    QString cyrillic = longTextBuffer(room);
    const std::size_t size
        = m_conversion.reset(engineText(latin), reinterpret_cast<char16_t *>(cyrillic.data()));
    cyrillic.truncate(qsizetype(size));
    return cyrillic;
}

void LiveConversion::update(const TextModel &latin, TextModel &cyrillic)
{
    const quint64 latinRevision = latin.textRevision();
    const bool inStep = cyrillic.textRevision() == m_cyrillicRevision;
    const TextEdit *edit = latin.edit();
    // An edit that makes most of the text anew (a paste into an empty or a selected text) is
    // converted whole, as fast as around the edit, into the string the model then keeps.
    const bool mostlyNew = edit && edit->inserted * 2 >= latin.size();
    if (inStep && latinRevision == m_latinRevision) {
        // The same text, so the same conversion: setting it again clears the selection only.
        cyrillic.setSelection({}, {});
    } else if (inStep && edit && !mostlyNew && latinRevision == m_latinRevision + 1) {
        // Read from the part of the text around the edit where that holds the pieces the
        // conversion takes again (nearly always), from the whole text otherwise.
        const qsizetype margin = qsizetype(4 * IncrementalConversion::pieceUnits());
        const qsizetype from = std::max<qsizetype>(0, edit->position - margin);
        const qsizetype to = std::min(latin.size(), edit->position + edit->inserted + margin);
        std::optional<IncrementalConversion::Replacement> within
            = m_conversion.updateWithin(engineText(latin.units(from, to - from)), std::size_t(from),
                std::size_t(latin.size()), engineEdit(*edit));
        const IncrementalConversion::Replacement replacement = within
            ? std::move(*within)
            : m_conversion.update(engineText(latin.text()), engineEdit(*edit));
        cyrillic.replace(static_cast<qsizetype>(replacement.position),
            static_cast<qsizetype>(replacement.removed),
            QStringView(
                replacement.inserted.data(), static_cast<qsizetype>(replacement.inserted.size())),
            {}, {});
    } else {
        cyrillic.setText(convertWhole(latin.text()));
    }
    m_latinRevision = latin.textRevision();
    m_cyrillicRevision = cyrillic.textRevision();
}

} // namespace zorvala
