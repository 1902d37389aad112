// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "edithistory.h"

namespace zorvala {
// Keeps the undo steps in one list split at m_done: the steps before it are done, those from it on
// undone. record() adds a step at the split or, where joins() allows, grows the last one; undo()
// and redo() move the split by one and return a change for the caller to apply. Both read the text
// as it stands before that change, so each change must be applied before the next call.
bool EditHistory::joins(const EditStep &step) const
{
    if (!m_open || m_done == 0 || m_done != m_steps.size() || step.kind == EditStep::Kind::Other)
        return false;
    const Step &last = m_steps.back();
    if (last.kind != step.kind)
        return false;
    if (step.kind == EditStep::Kind::Typing) {
        // Typed over a selection, the first character of a run replaces it; those after only
        // insert, each where the one before ended.
        return step.removed.isEmpty() && step.position == last.position + last.inserted
            && !last.endsLine;
    }
    // Backspace removes before the last removal, Delete at its place.
    return step.inserted.isEmpty() && last.inserted == 0
        && (step.position + step.removed.size() == last.position || step.position == last.position);
}

void EditHistory::record(const EditStep &step, const StoredText *removed)
{
    if (m_units > limit)
        clear();
    m_units += step.removed.size() + step.inserted.size();
    const bool endsLine = step.inserted.endsWith(u'\n');
    if (joins(step)) {
        Step &last = m_steps.back();
        if (step.kind == EditStep::Kind::Typing) {
            last.inserted += step.inserted.size();
            last.endsLine = endsLine;
        } else if (step.position < last.position) {
            // With "abc", Backspace takes "c" at 2, then "b" at 1: 1 + 1 = 2 joins them, and
            // prepending keeps "bc" in text order, now at 1.
            last.away.prepend(step.removed);
            last.removed += step.removed.size();
            last.position = step.position;
        } else {
            last.away.append(step.removed);
            last.removed += step.removed.size();
        }
        last.after = step.after;
        return;
    }
    // The undone steps fit a text that this step has just changed, so they can no longer be
    // redone.
    m_steps.resize(m_done);
    m_steps.push_back({step.position, step.removed.size(), step.inserted.size(), endsLine,
        removed && removed->size() == step.removed.size() ? *removed : StoredText(step.removed),
        step.before, step.after, step.kind});
    m_done = m_steps.size();
    m_open = true;
}

std::optional<EditChange> EditHistory::undo(QStringView text)
{
    m_open = false;
    if (m_done == 0)
        return std::nullopt;
    Step &step = m_steps[m_done - 1];
    // sliced() below needs the whole range inside the text.
    if (step.position + step.inserted > text.size()) {
        clear();
        return std::nullopt;
    }
    --m_done;
    // Built before away is overwritten: if "ab" replaced "x" at 3, the change is 3, 2, "x", and
    // away then holds "ab" for redo().
    EditChange change{step.position, step.inserted, step.away.toString(), step.before};
    step.away = StoredText(text.sliced(step.position, step.inserted));
    return change;
}

std::optional<EditChange> EditHistory::redo(QStringView text)
{
    m_open = false;
    if (m_done >= m_steps.size())
        return std::nullopt;
    Step &step = m_steps[m_done];
    // The undo put the removed units back, so here their count is checked, not the inserted one.
    if (step.position + step.removed > text.size()) {
        clear();
        return std::nullopt;
    }
    ++m_done;
    EditChange change{step.position, step.removed, step.away.toString(), step.after};
    step.away = StoredText(text.sliced(step.position, step.removed));
    return change;
}

void EditHistory::clear()
{
    m_steps.clear();
    m_done = 0;
    m_units = 0;
    m_open = false;
}

qint64 EditHistory::storedBytes() const
{
    qint64 bytes = 0;
    for (const Step &step : m_steps)
        bytes += step.away.bytes();
    return bytes;
}

} // namespace zorvala
