// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts kept aside for a while (an undo step's erased text, the X11 primary selection) in
// less memory than UTF-16 takes, given back unit for unit.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <optional>

namespace zorvala {

// Units kept as compactly as they can be given back exactly: as Latin-1 when every unit fits
// in a byte, as UTF-8 when that is shorter than UTF-16 and the units are well-formed UTF-16
// (no surrogate without its pair), else as they are.
class StoredText {
public:
    enum class Form { Latin1, Utf8, Utf16 };

    StoredText() = default;
    explicit StoredText(QStringView units);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    Form form() const { return m_form; }
    // The memory the units take, in bytes.
    qsizetype bytes() const;
    // The units as they were stored.
    QString toString() const;
    // Adds units after or before those held, keeping the form where they fit it.
    void append(QStringView units);
    void prepend(QStringView units);

private:
    // `units` in this text's form, or null when they do not fit it.
    std::optional<QByteArray> encoded(QStringView units) const;
    void add(QStringView units, bool atEnd);

    Form m_form = Form::Latin1;
    QByteArray m_bytes; // Latin-1 or UTF-8
    QString m_units; // UTF-16
    qsizetype m_size = 0;
};

// Plain text for a clipboard, kept as a StoredText and made a string again only when another
// program (or this one) asks for it.
class StoredTextMimeData : public QMimeData {
public:
    explicit StoredTextMimeData(QStringView text);

    const StoredText &stored() const { return m_text; }
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    StoredText m_text;
};

} // namespace zorvala
