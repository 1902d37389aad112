// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A text view's undo and redo: the steps that changed its text, each with the units it
// removed and inserted and the selection before and after it. Typing runs together into one
// step, as do the characters deleted one by one with Backspace or Delete, as in the toolkit's
// text field.
//
// A step keeps only the units that the text does not hold: while it is done, those it removed
// (its inserted units are in the text, and an undo takes them from there); while it is undone,
// those it inserted. A paste costs the history nothing but its length, and an erase the erased
// text, kept in one byte a unit where it can be.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "storedtext.h"
#include "textmodel.h"

namespace zorvala {

struct EditStep {
    // How the step came about: what runs together with the step before it.
    enum class Kind { Typing, Deleting, Other };

    qsizetype position = 0;
    // The units as the step found and left them: read while the step is recorded, not kept.
    QStringView removed;
    QStringView inserted;
    TextSelection before;
    TextSelection after;
    Kind kind = Kind::Other;
};

// What an undo or a redo does to the text: `removed` units at `position` give way to
// `inserted`, and the selection becomes `selection`.
struct EditChange {
    qsizetype position = 0;
    qsizetype removed = 0;
    QString inserted;
    TextSelection selection;
};

class EditHistory {
public:
    // Once the history holds more than this many units, inserted and removed, it is dropped
    // before the next step is recorded (not before an undo or a redo), so that the step, an
    // erase say, can still be undone.
    static constexpr qint64 limit = 16 * 1024 * 1024;

    // Records a step just made, after those undone are dropped; joins it to the step before
    // when both are typing (or deleting) that goes on where the other left off. Of the
    // inserted units only their count and their last unit are kept. `removed`, when given, holds
    // the step's removed units already, and is kept in their place (sharing its memory).
    void record(const EditStep &step, const StoredText *removed = nullptr);
    // Undoes the last step done, on `text`, the text as that step (and those after it, undone)
    // left it: the change that takes `text` back to before the step. The units the change
    // removes are kept for a redo. Nothing if there is no step to undo, or if `text` is too
    // short to hold what the step inserted (then the history is dropped).
    std::optional<EditChange> undo(QStringView text);
    // Redoes the last step undone, on `text`, the text as its undo left it.
    std::optional<EditChange> redo(QStringView text);
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // Ends the step being typed: what is typed next is a step of its own.
    void close() { m_open = false; }
    void clear();
    // The units of the steps held, inserted and removed, as the limit counts them.
    qint64 units() const { return m_units; }
    // The memory the units kept take, in bytes.
    qint64 storedBytes() const;

private:
    struct Step {
        qsizetype position = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
        // Whether the last unit inserted ends a line.
        bool endsLine = false;
        // The units the text does not hold: the removed ones while the step is done, the
        // inserted ones while it is undone.
        StoredText away;
        TextSelection before;
        TextSelection after;
        EditStep::Kind kind = EditStep::Kind::Other;
    };

    bool joins(const EditStep &step) const;

    std::vector<Step> m_steps;
    std::size_t m_done = 0;
    qint64 m_units = 0;
    bool m_open = false;
};

} // namespace zorvala
