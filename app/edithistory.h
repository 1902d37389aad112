// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A text view's undo and redo: the steps that changed its text, each with the units it
// removed and inserted and the selection before and after it. Typing runs together into one
// step, as do the characters deleted one by one with Backspace or Delete, as in the toolkit's
// text field.
#pragma once

#include <QString>

#include <vector>

#include "textmodel.h"

namespace zorvala {

struct EditStep {
    // How the step came about: what runs together with the step before it.
    enum class Kind { Typing, Deleting, Other };

    qsizetype position = 0;
    QString removed;
    QString inserted;
    TextSelection before;
    TextSelection after;
    Kind kind = Kind::Other;
};

class EditHistory {
public:
    // Once the history holds more than this many units, inserted and removed, it is dropped
    // before the next step is recorded (not before an undo or a redo), so that the step, an
    // erase say, can still be undone.
    static constexpr qint64 limit = 16 * 1024 * 1024;

    // Records a step just made, after those undone are dropped; joins it to the step before
    // when both are typing (or deleting) that goes on where the other left off.
    void record(EditStep step);
    // The step to undo, which counts as undone from now on; null if there is none.
    const EditStep *undo();
    // The step to redo, which counts as done again from now on; null if there is none.
    const EditStep *redo();
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // Ends the step being typed: what is typed next is a step of its own.
    void close() { m_open = false; }
    void clear();
    qint64 units() const { return m_units; }

private:
    bool joins(const EditStep &step) const;

    std::vector<EditStep> m_steps;
    std::size_t m_done = 0;
    qint64 m_units = 0;
    bool m_open = false;
};

} // namespace zorvala
