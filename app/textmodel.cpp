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

// The string's own array operations, which remove units at the very front by moving where the
// string starts, and insert units at the very front into the room the string has there (the
// string must have room for them, and must not be shared). QString's remove() and prepend()
// may move the whole string instead, and do on some toolkit versions.
void removeFront(QString &text, qsizetype count)
{
    if (count > 0)
        text.data_ptr()->erase(text.data_ptr().begin(), count);
}

void insertFront(QString &text, QStringView units)
{
    if (!units.isEmpty())
        text.data_ptr()->insert(0, reinterpret_cast<const char16_t *>(units.data()), units.size());
}

// From this length on, a text edited near its front is moved once into a string with room
// before its units rather than moved whole on every edit.
constexpr qsizetype longText = 64 * 1024;

// Replaces `removed` units of `text` at `position` by `units`, moving the shorter side of the
// text. A plain replace moves every unit after the edit, which near the front of a long text
// is nearly all of it, on every key typed there. Removing units from the very front only
// moves where the string starts, and inserting at the very front writes into the room the
// string has before its units, so an edit near the front moves only the units before it; a
// long text with too little room there is moved once into a string with room for a quarter of
// its length. `units` may be a part of `text`.
void replaceUnits(QString &text, qsizetype position, qsizetype removed, QStringView units)
{
    const qsizetype after = text.size() - position - removed;
    const qsizetype growth = units.size() - removed;
    const bool nearTheFront = (position + units.size()) * 8 < after;
    if (nearTheFront && text.isDetached() && text.data_ptr().freeSpaceAtBegin() >= growth) {
        QString front;
        front.reserve(position + units.size());
        front.append(QStringView(text).first(position)).append(units);
        removeFront(text, position + removed);
        insertFront(text, front);
        return;
    }
    if (nearTheFront && text.size() >= longText) {
        const qsizetype size = text.size() + growth;
        QString moved = longTextBuffer(size, size / 4);
        QChar *out = moved.data();
        const QStringView old(text);
        std::copy_n(old.data(), position, out);
        std::copy_n(units.data(), units.size(), out + position);
        std::copy_n(old.data() + position + removed, after, out + position + units.size());
        text = std::move(moved);
        return;
    }
    const std::less<const QChar *> precedes;
    const QChar *start = text.constData();
    const bool ownUnits
        = !precedes(units.data(), start) && precedes(units.data(), start + text.size());
    if (ownUnits)
        text.replace(position, removed, units.toString());
    else
        text.replace(position, removed, units.data(), units.size());
}

} // namespace

QString longTextBuffer(qsizetype size, qsizetype front)
{
    QString buffer(front + size, Qt::Uninitialized);
    preferHugePages(buffer.data(), std::size_t(buffer.size()) * sizeof(QChar));
    // The room stays allocated, and untouched until an edit writes into it.
    if (size > 0)
        removeFront(buffer, front);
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

void TextModel::setValue(TextValue value)
{
    if (value == m_value)
        return;
    const bool textChanged = value.text != m_value.text;
    std::swap(value, m_value);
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
    const qsizetype size = m_value.text.size();
    const qsizetype from = std::clamp<qsizetype>(position, 0, size);
    const qsizetype count = std::clamp<qsizetype>(removed, 0, size - from);
    const bool sameText
        = count == inserted.size() && QStringView(m_value.text).sliced(from, count) == inserted;
    if (sameText) {
        setSelection(selection, composing);
        return;
    }
    const TextDifference difference = differenceOf(m_value.text, from, count, inserted);
    const qsizetype newSize = size - count + inserted.size();
    const TextEdit edit{difference.prefix, size - difference.suffix - difference.prefix,
        newSize - difference.suffix - difference.prefix};
    // The units the edit inserts are most often a part of `inserted`, taken as they are; where
    // the text repeats itself around the edit they reach into the units after it, and are
    // gathered first.
    const qsizetype within = edit.position - from;
    QString gathered;
    QStringView units;
    if (within + edit.inserted <= inserted.size()) {
        units = inserted.sliced(within, edit.inserted);
    } else {
        gathered = ReplacedText(m_value.text, from, count, inserted)
                       .slice(edit.position, edit.position + edit.inserted);
        units = gathered;
    }
    // The removed units stay readable while the listeners run, at the cost of the smaller part:
    // a copy of them, or, where the edit removes the whole text or more than it keeps (an
    // erase), a new text of what stays, the old one kept whole until the listeners have run.
    QString before;
    QStringView removedUnits;
    if (edit.removed == size || edit.removed > size - edit.removed + units.size()) {
        const QStringView old(m_value.text);
        QString after;
        after.reserve(newSize);
        after.append(old.first(edit.position))
            .append(units)
            .append(old.sliced(edit.position + edit.removed));
        before = std::exchange(m_value.text, std::move(after));
        removedUnits = QStringView(before).sliced(edit.position, edit.removed);
    } else {
        before = m_value.text.sliced(edit.position, edit.removed);
        replaceUnits(m_value.text, edit.position, edit.removed, units);
        removedUnits = before;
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
    const qsizetype size = m_value.text.size();
    if (position > 0 || removed < size) {
        replace(position, removed, QStringView(inserted), selection, composing);
        return;
    }
    if (inserted == m_value.text) {
        setSelection(selection, composing);
        return;
    }
    const TextDifference difference = differenceOf(m_value.text, inserted);
    const TextEdit edit{difference.prefix, size - difference.suffix - difference.prefix,
        inserted.size() - difference.suffix - difference.prefix};
    // The old text stays whole until the listeners have run, for the units the edit removed.
    const QString before = std::exchange(m_value.text, std::move(inserted));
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
