// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An observable holder of what a text field shows and edits: its text, its selection and the
// composing region of an input method.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace zorvala {

// A selection as a base (anchor) and an extent (where the caret is). Equal ends are a caret;
// {-1, -1} is no selection at all, which is a valid value.
struct TextSelection {
    int base = -1;
    int extent = -1;

    bool isValid() const { return base >= 0 && extent >= 0; }
    bool isCollapsed() const { return base == extent; }
    int start() const { return std::min(base, extent); }
    int end() const { return std::max(base, extent); }
    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

// A range of units, [start, end); {-1, -1} is no range.
struct TextRange {
    int start = -1;
    int end = -1;

    bool isValid() const { return start >= 0 && end >= start; }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

struct TextValue {
    QString text;
    TextSelection selection;
    TextRange composing;

    friend bool operator==(const TextValue &, const TextValue &) = default;
};

// One change of a text: `removed` units at `position` gave way to `inserted` units.
struct TextEdit {
    qsizetype position = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;

    friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

// The units at which two texts first differ, from the front and from the back; the two never
// overlap. `prefix` + `suffix` <= the shorter text's length.
struct TextDifference {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};
TextDifference differenceOf(QStringView before, QStringView after);
// differenceOf(before, after) where `after` is `before` with `removed` units at `position`
// replaced by `inserted` (both in range), without building `after`: only the units around
// the replacement are compared, unless the text repeats itself there.
TextDifference differenceOf(
    QStringView before, qsizetype position, qsizetype removed, QStringView inserted);

// A string of `size` units, not yet written, for a long text about to be written into it: its
// pages come as huge pages where the system gives them on request.
QString longTextBuffer(qsizetype size);

class TextModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Text models belong to the screen state")
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    using Listener = std::function<void()>;

    explicit TextModel(QObject *parent = nullptr);

    // The text is kept with a gap of free units at the place of the last edit, so that edits
    // near each other move only the units between them, not the text after them.
    // text() and value() give the whole text as one string, which closes the gap: that moves
    // the units after it, as much as an edit far from the gap does.
    const TextValue &value() const;
    const QString &text() const;
    qsizetype size() const { return m_value.text.size() - m_gapLength; }
    QChar at(qsizetype position) const
    {
        return m_value.text.at(position < m_gapStart ? position : position + m_gapLength);
    }
    // The units [start, start + length) (clamped to the text) as one piece, which moves the gap
    // out of them when it lies among them, at the cost of the units on its nearer side. The
    // view holds until the text changes or text(), value() or units() is asked again.
    QStringView units(qsizetype start, qsizetype length) const;
    const TextSelection &selection() const { return m_value.selection; }
    const TextRange &composing() const { return m_value.composing; }

    // Replaces the whole value; notifies only when it differs from the current one.
    void setValue(TextValue value);
    // Replaces the whole text and clears the selection and the composing region.
    void setText(const QString &text);
    // Changes the selection and the composing region, keeping the text.
    void setSelection(TextSelection selection, TextRange composing);
    // Replaces `removed` units at `position` by `inserted` and sets the selection and the
    // composing region: the change of one edit made in the field, without touching the rest
    // of the text. Positions out of range are clamped. What changes is the smallest edit that
    // gives the new text, as differenceOf() finds it.
    void replace(qsizetype position, qsizetype removed, QStringView inserted,
        TextSelection selection, TextRange composing);
    // As replace() above, taking `inserted`: where the edit replaces the whole text (a paste
    // into an empty text, an undo of one), `inserted` becomes the text as it is, uncopied.
    void replace(qsizetype position, qsizetype removed, QString &&inserted, TextSelection selection,
        TextRange composing);

    // Listeners run synchronously, in the order they were added, after every change of the
    // value, and only then. They stay for the life of the model.
    void addListener(Listener listener);

    // For a view that mirrors the text: while the listeners and changed() run for a change
    // made by setValue() or setText(), the text held before that change; otherwise null.
    const QString *previousText() const { return m_previousText; }
    // For a view that mirrors the text: while the listeners and changed() run for a change of
    // the text made by replace(), the edit it made; otherwise null.
    const TextEdit *edit() const { return m_edit; }
    // For a view that reports its edits (to assistive technology): while the listeners and
    // changed() run for a change of the text made by replace(), the units that edit() removed;
    // otherwise null.
    const QStringView *removedText() const { return m_removedText; }
    // Counts the changes of the text (not of the selection or the composing region alone),
    // so that a listener can tell whether it has missed one.
    quint64 textRevision() const { return m_textRevision; }

signals:
    // Emitted after the listeners ran.
    void changed();

private:
    void notify(const QString *previousText, const TextEdit *edit, const QStringView *removedText);
    // Moves the gap to `position`, and closes it at the end of the text.
    void moveGap(qsizetype position) const;
    void closeGap() const;
    // Makes the gap, where it stands, at least `needed` units long.
    void widenGap(qsizetype needed);

    // m_value.text holds the text with the gap, m_gapLength units from m_gapStart on.
    mutable TextValue m_value;
    mutable qsizetype m_gapStart = 0;
    mutable qsizetype m_gapLength = 0;
    std::vector<Listener> m_listeners;
    const QString *m_previousText = nullptr;
    const TextEdit *m_edit = nullptr;
    const QStringView *m_removedText = nullptr;
    quint64 m_textRevision = 0;
};

} // namespace zorvala
