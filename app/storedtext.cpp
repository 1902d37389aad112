// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storedtext.h"

#include <QStringDecoder>

#include <algorithm>

namespace zorvala {
namespace {

// Looked at a block at a time, in loops without an early exit that the compiler vectorises:
// on an erased text of millions of units the test costs a small part of its copy.
constexpr qsizetype scanBlock = 4096;

bool fitsLatin1(QStringView units)
{
    const char16_t *data = units.utf16();
    for (qsizetype from = 0; from < units.size(); from += scanBlock) {
        const qsizetype to = std::min(units.size(), from + scanBlock);
        char16_t high = 0;
        for (qsizetype i = from; i < to; ++i)
            high |= data[i];
        if (high > 0xff)
            return false;
    }
    return true;
}

// Whether every surrogate has its pair, so that UTF-8 holds the units exactly.
bool wellFormed(QStringView units)
{
    const char16_t *data = units.utf16();
    const qsizetype size = units.size();
    qsizetype from = 0;
    while (from < size) {
        const qsizetype to = std::min(size, from + scanBlock);
        bool anySurrogate = false;
        for (qsizetype i = from; i < to; ++i)
            anySurrogate |= (data[i] & 0xf800) == 0xd800;
        if (!anySurrogate) {
            from = to;
            continue;
        }
        // A pair may straddle the block's end; its low half is then passed over here.
        qsizetype i = from;
        for (; i < to; ++i) {
            if (!QChar::isSurrogate(data[i]))
                continue;
            if (QChar::isLowSurrogate(data[i]) || i + 1 >= size
                || !QChar::isLowSurrogate(data[i + 1]))
                return false;
            ++i;
        }
        from = i;
    }
    return true;
}

} // namespace

StoredText::StoredText(QStringView units)
    : m_size(units.size())
{
    if (fitsLatin1(units)) {
        m_form = Form::Latin1;
        m_bytes = units.toLatin1();
        return;
    }
    if (wellFormed(units)) {
        QByteArray utf8 = units.toUtf8();
        if (utf8.size() < units.size() * qsizetype(sizeof(char16_t))) {
            m_form = Form::Utf8;
            m_bytes = std::move(utf8);
            return;
        }
    }
    m_form = Form::Utf16;
    m_units = units.toString();
}

qsizetype StoredText::bytes() const
{
    return m_form == Form::Utf16 ? m_units.size() * qsizetype(sizeof(char16_t)) : m_bytes.size();
}

QString StoredText::toString() const
{
    switch (m_form) {
    case Form::Latin1:
        return QString::fromLatin1(m_bytes);
    case Form::Utf8: {
        // A byte-order mark that starts the text is one of its units, not a mark to drop.
        QStringDecoder decoder(QStringConverter::Utf8,
            QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        return decoder.decode(m_bytes);
    }
    case Form::Utf16:
        break;
    }
    return m_units;
}

std::optional<QByteArray> StoredText::encoded(QStringView units) const
{
    if (m_form == Form::Latin1 && fitsLatin1(units))
        return units.toLatin1();
    if (m_form == Form::Utf8 && wellFormed(units))
        return units.toUtf8();
    return std::nullopt;
}

void StoredText::append(QStringView units)
{
    add(units, true);
}

void StoredText::prepend(QStringView units)
{
    add(units, false);
}

void StoredText::add(QStringView units, bool atEnd)
{
    if (units.isEmpty())
        return;
    if (isEmpty()) {
        *this = StoredText(units);
        return;
    }
    if (m_form != Form::Utf16) {
        if (const std::optional<QByteArray> bytes = encoded(units)) {
            if (atEnd)
                m_bytes.append(*bytes);
            else
                m_bytes.prepend(*bytes);
            m_size += units.size();
            return;
        }
        m_units = toString();
        m_bytes = QByteArray();
        m_form = Form::Utf16;
    }
    if (atEnd)
        m_units.append(units);
    else
        m_units.prepend(units);
    m_size += units.size();
}

StoredTextMimeData::StoredTextMimeData(QStringView text)
    : m_text(text)
{
}

QStringList StoredTextMimeData::formats() const
{
    return {QStringLiteral("text/plain")};
}

bool StoredTextMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == QLatin1String("text/plain");
}

QVariant StoredTextMimeData::retrieveData(const QString &mimeType, QMetaType) const
{
    if (mimeType != QLatin1String("text/plain"))
        return {};
    return m_text.toString();
}

} // namespace zorvala
