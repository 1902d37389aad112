// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textmodel.h"

#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zorvala {
namespace {

// Compared a block at a time with memcmp, which is far faster than a unit-by-unit loop on
// the long texts where this matters; the mismatching block is then searched unit by unit.
constexpr qsizetype compareBlock = 256;

bool sameUnits(const QChar *a, const QChar *b, qsizetype count)
{
    return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(QChar)) == 0;
}

// The text that replacing `removed` units of `before` at `position` by `inserted` gives, unit
// by unit, without building it.
class ReplacedText {
public:
    ReplacedText(QStringView before, qsizetype position, qsizetype removed, QStringView inserted)
        : m_before(before)
        , m_position(position)
        , m_shift(inserted.size() - removed)
        , m_inserted(inserted)
    {
    }

    qsizetype size() const { return m_before.size() + m_shift; }
    QChar at(qsizetype i) const
    {
        if (i < m_position)
            return m_before[i];
        if (i < m_position + m_inserted.size())
            return m_inserted[i - m_position];
        return m_before[i - m_shift];
    }
    // The units [from, to) as a string.
    QString slice(qsizetype from, qsizetype to) const
    {
        QString units;
        units.reserve(to - from);
        const qsizetype insertedEnd = m_position + m_inserted.size();
        if (from < m_position)
            units += m_before.sliced(from, std::min(to, m_position) - from);
        if (from < insertedEnd && to > m_position) {
            const qsizetype start = std::max(from, m_position);
            units += m_inserted.sliced(start - m_position, std::min(to, insertedEnd) - start);
        }
        if (to > insertedEnd) {
            const qsizetype start = std::max(from, insertedEnd);
            units += m_before.sliced(start - m_shift, to - start);
        }
        return units;
    }

private:
    QStringView m_before;
    qsizetype m_position;
    qsizetype m_shift;
    QStringView m_inserted;
};

// Past this many units gone at once, the heap is trimmed once the change is over.
constexpr qsizetype longRemoval = 1024 * 1024;

// After a long text has gone: the free memory the heap keeps between the blocks in use (glibc
// returns only the blocks it mapped alone, and the top of its heap) goes back to the system,
// once the event that removed the text is over and the old text has been freed with it.
void trimTheHeapSoon(qsizetype removed)
{
#if defined(__GLIBC__)
    static bool pending = false;
    if (removed < longRemoval || pending)
        return;
    pending = true;
    QTimer::singleShot(0, [] {
        pending = false;
        malloc_trim(0);
    });
#else
    (void)removed;
#endif
}

// Asks for the pages of a long buffer about to be written to come as huge pages, where the
// system gives them on request (transparent huge pages in "madvise" mode, Debian's default):
// writing a long text into fresh memory otherwise takes a page fault every 4 KiB.
void preferHugePages(void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (start + bytes) & ~(huge - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// A gap wide enough for this many units, or for a sixteenth of the text, whichever is more, is
// made where an edit needs one: typing into a long text widens it rarely.
constexpr qsizetype minimumGap = 256;

} // namespace

QString longTextBuffer(qsizetype size)
{
    QString buffer(size, Qt::Uninitialized);
    preferHugePages(buffer.data(), std::size_t(buffer.size()) * sizeof(QChar));
    return buffer;
}

TextDifference differenceOf(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    const QChar *a = before.data();
    const QChar *b = after.data();

    qsizetype prefix = 0;
    while (prefix + compareBlock <= shorter && sameUnits(a + prefix, b + prefix, compareBlock))
        prefix += compareBlock;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;

    const qsizetype room = shorter - prefix;
    const QChar *aEnd = a + before.size();
    const QChar *bEnd = b + after.size();
    qsizetype suffix = 0;
    while (suffix + compareBlock <= room
        && sameUnits(aEnd - suffix - compareBlock, bEnd - suffix - compareBlock, compareBlock))
        suffix += compareBlock;
    while (suffix < room && aEnd[-suffix - 1] == bEnd[-suffix - 1])
        ++suffix;
    return {prefix, suffix};
}

TextDifference differenceOf(
    QStringView before, qsizetype position, qsizetype removed, QStringView inserted)
{
    const ReplacedText after(before, position, removed, inserted);
    const qsizetype shorter = std::min(before.size(), after.size());
    // Both texts share the units before `position` and the tail after the replacement; the
    // comparisons start where they may first differ.
    qsizetype prefix = position;
    while (prefix < shorter && before[prefix] == after.at(prefix))
        ++prefix;
    const qsizetype room = shorter - prefix;
    qsizetype suffix = std::min(before.size() - position - removed, room);
    while (
        suffix < room && before[before.size() - suffix - 1] == after.at(after.size() - suffix - 1))
        ++suffix;
    return {prefix, suffix};
}

TextModel::TextModel(QObject *parent)
    : QObject(parent)
{
}

const TextValue &TextModel::value() const
{
    closeGap();
    return m_value;
}

const QString &TextModel::text() const
{
    closeGap();
    return m_value.text;
}

QStringView TextModel::units(qsizetype start, qsizetype length) const
{
    const qsizetype size = this->size();
    start = std::clamp<qsizetype>(start, 0, size);
    length = std::clamp<qsizetype>(length, 0, size - start);
    const qsizetype end = start + length;
    if (m_gapLength > 0 && start < m_gapStart && end > m_gapStart)
        moveGap(m_gapStart - start <= end - m_gapStart ? start : end);
    const QChar *data = m_value.text.constData();
    return QStringView(start < m_gapStart ? data + start : data + start + m_gapLength, length);
}

void TextModel::moveGap(qsizetype position) const
{
    if (m_gapLength == 0 || position == m_gapStart) {
        m_gapStart = position;
        return;
    }
    QChar *data = m_value.text.data();
    const auto bytes = [](qsizetype units) { return std::size_t(units) * sizeof(QChar); };
    if (position < m_gapStart)
        std::memmove(data + position + m_gapLength, data + position, bytes(m_gapStart - position));
    else
        std::memmove(
            data + m_gapStart, data + m_gapStart + m_gapLength, bytes(position - m_gapStart));
    m_gapStart = position;
}

void TextModel::closeGap() const
{
    if (m_gapLength == 0)
        return;
    const qsizetype size = this->size();
    moveGap(size);
    // The string keeps its room past the end, which the next gap takes again.
    m_value.text.truncate(size);
    m_gapLength = 0;
}

void TextModel::widenGap(qsizetype needed)
{
    if (m_gapLength >= needed)
        return;
    QString &buffer = m_value.text;
    const qsizetype size = this->size();
    const qsizetype wanted = needed + std::max(minimumGap, size / 16);
    const qsizetype after = size - m_gapStart;
    // The string grows where it lies where it can (a long one is remapped, not copied), and
    // the units after the gap move to its new end.
    buffer.resize(buffer.size() + wanted - m_gapLength);
    QChar *data = buffer.data();
    std::memmove(data + m_gapStart + wanted, data + m_gapStart + m_gapLength,
        std::size_t(after) * sizeof(QChar));
    m_gapLength = wanted;
}

void TextModel::setValue(TextValue value)
{
    if (value == this->value())
        return;
    const bool textChanged = value.text != m_value.text;
    std::swap(value, m_value);
    m_gapStart = m_value.text.size();
    if (textChanged)
        ++m_textRevision;
    notify(&value.text, nullptr, nullptr);
    trimTheHeapSoon(value.text.size() - m_value.text.size());
}

void TextModel::setText(const QString &text)
{
    setValue(TextValue{text, {}, {}});
}

void TextModel::setSelection(TextSelection selection, TextRange composing)
{
    if (selection == m_value.selection && composing == m_value.composing)
        return;
    m_value.selection = selection;
    m_value.composing = composing;
    notify(nullptr, nullptr, nullptr);
}

void TextModel::replace(qsizetype position, qsizetype removed, QStringView inserted,
    TextSelection selection, TextRange composing)
{
    const qsizetype size = this->size();
    const qsizetype from = std::clamp<qsizetype>(position, 0, size);
    const qsizetype count = std::clamp<qsizetype>(removed, 0, size - from);
    // Units of this text itself are copied first: moving the gap moves them.
    const std::less<const QChar *> precedes;
    const QChar *buffer = m_value.text.constData();
    if (!inserted.isEmpty() && !precedes(inserted.data(), buffer)
        && precedes(inserted.data(), buffer + m_value.text.size())) {
        const QString copy = inserted.toString();
        replace(from, count, QStringView(copy), selection, composing);
        return;
    }
    if (count == inserted.size() && units(from, count) == inserted) {
        setSelection(selection, composing);
        return;
    }
    // With the gap at `from`, the text from there on lies in one piece after it, and the edit
    // is found in that piece alone: the units before `from` are the same in both texts.
    m_value.text.detach();
    moveGap(from);
    const QStringView rest = QStringView(m_value.text).sliced(from + m_gapLength, size - from);
    const TextDifference difference = differenceOf(rest, 0, count, inserted);
    const qsizetype newSize = size - count + inserted.size();
    const TextEdit edit{from + difference.prefix,
        size - difference.suffix - from - difference.prefix,
        newSize - difference.suffix - from - difference.prefix};
    // The units the edit inserts are most often a part of `inserted`, taken as they are; where
    // the text repeats itself around the edit they reach into the units after it, and are
    // gathered first.
    const qsizetype within = edit.position - from;
    QString gathered;
    QStringView units;
    if (within + edit.inserted <= inserted.size()) {
        units = inserted.sliced(within, edit.inserted);
    } else {
        gathered = ReplacedText(rest, 0, count, inserted).slice(within, within + edit.inserted);
        units = gathered;
    }
    // The removed units stay readable while the listeners run, at the cost of the smaller part:
    // a copy of them, or, where the edit removes the whole text or more than it keeps (an
    // erase), a new text of what stays, the old one kept whole until the listeners have run.
    QString before;
    QStringView removedUnits;
    if (edit.removed == size || edit.removed > size - edit.removed + units.size()) {
        QString after;
        after.reserve(newSize);
        after.append(QStringView(m_value.text).first(from))
            .append(rest.first(within))
            .append(units)
            .append(rest.sliced(within + edit.removed));
        before = std::exchange(m_value.text, std::move(after));
        m_gapStart = newSize;
        m_gapLength = 0;
        removedUnits = rest.sliced(within, edit.removed);
    } else {
        before = rest.sliced(within, edit.removed).toString();
        removedUnits = before;
        // The gap moves to the edit and takes the removed units; the inserted ones fill it
        // from its start.
        moveGap(edit.position);
        m_gapLength += edit.removed;
        widenGap(units.size());
        std::copy_n(units.data(), units.size(), m_value.text.data() + m_gapStart);
        m_gapStart += units.size();
        m_gapLength -= units.size();
    }
    m_value.selection = selection;
    m_value.composing = composing;
    ++m_textRevision;
    notify(nullptr, &edit, &removedUnits);
    trimTheHeapSoon(edit.removed - edit.inserted);
}

void TextModel::replace(qsizetype position, qsizetype removed, QString &&inserted,
    TextSelection selection, TextRange composing)
{
    const qsizetype size = this->size();
    if (position > 0 || removed < size) {
        replace(position, removed, QStringView(inserted), selection, composing);
        return;
    }
    if (inserted == text()) {
        setSelection(selection, composing);
        return;
    }
    const TextDifference difference = differenceOf(m_value.text, inserted);
    const TextEdit edit{difference.prefix, size - difference.suffix - difference.prefix,
        inserted.size() - difference.suffix - difference.prefix};
    // The old text stays whole until the listeners have run, for the units the edit removed.
    const QString before = std::exchange(m_value.text, std::move(inserted));
    m_gapStart = m_value.text.size();
    const QStringView removedUnits = QStringView(before).sliced(edit.position, edit.removed);
    m_value.selection = selection;
    m_value.composing = composing;
    ++m_textRevision;
    notify(nullptr, &edit, &removedUnits);
    trimTheHeapSoon(edit.removed - edit.inserted);
}

void TextModel::addListener(Listener listener)
{
    m_listeners.push_back(std::move(listener));
}

void TextModel::notify(
    const QString *previousText, const TextEdit *edit, const QStringView *removedText)
{
    const QString *outerText = std::exchange(m_previousText, previousText);
    const TextEdit *outerEdit = std::exchange(m_edit, edit);
    const QStringView *outerRemoved = std::exchange(m_removedText, removedText);
    // A listener may add listeners; index rather than iterate so the vector may grow.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]();
    emit changed();
    m_previousText = outerText;
    m_edit = outerEdit;
    m_removedText = outerRemoved;
}

} // namespace zorvala
