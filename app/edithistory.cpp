// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "edithistory.h"

namespace zorvala {

bool EditHistory::joins(const EditStep &step) const
{
    if (!m_open || m_done == 0 || m_done != m_steps.size() || step.kind == EditStep::Kind::Other)
        return false;
    const EditStep &last = m_steps.back();
    if (last.kind != step.kind)
        return false;
    if (step.kind == EditStep::Kind::Typing) {
        // Typed over a selection, the first character of a run replaces it; those after only
        // insert, each where the one before ended.
        return step.removed.isEmpty() && step.position == last.position + last.inserted.size()
            && !last.inserted.endsWith(u'\n');
    }
    // Backspace removes before the last removal, Delete at its place.
    return step.inserted.isEmpty() && last.inserted.isEmpty()
        && (step.position + step.removed.size() == last.position || step.position == last.position);
}

void EditHistory::record(EditStep step)
{
    if (m_units > limit)
        clear();
    m_units += step.removed.size() + step.inserted.size();
    if (joins(step)) {
        EditStep &last = m_steps.back();
        if (step.kind == EditStep::Kind::Typing) {
            last.inserted += step.inserted;
        } else if (step.position < last.position) {
            last.removed.prepend(step.removed);
            last.position = step.position;
        } else {
            last.removed += step.removed;
        }
        last.after = step.after;
        return;
    }
    m_steps.resize(m_done);
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    m_open = true;
}

const EditStep *EditHistory::undo()
{
    m_open = false;
    if (m_done == 0)
        return nullptr;
    return &m_steps[--m_done];
}

const EditStep *EditHistory::redo()
{
    m_open = false;
    if (m_done >= m_steps.size())
        return nullptr;
    return &m_steps[m_done++];
}

void EditHistory::clear()
{
    m_steps.clear();
    m_done = 0;
    m_units = 0;
    m_open = false;
}

} // namespace zorvala
