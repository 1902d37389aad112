// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textlayers.h"

#include <algorithm>
#include <iterator>

namespace zorvala {

ParagraphIndex::ParagraphIndex()
{
    reset(QStringView());
}

void ParagraphIndex::split(QStringView units, std::vector<qsizetype> &lengths)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype newline = units.indexOf(u'\n', from);
        if (newline < 0) {
            lengths.push_back(units.size() - from);
            return;
        }
        lengths.push_back(newline - from);
        from = newline + 1;
    }
}

void ParagraphIndex::reset(QStringView text)
{
    m_lengths.clear();
    split(text, m_lengths);
    std::vector<qsizetype> withNewlines(m_lengths);
    for (qsizetype &length : withNewlines)
        ++length;
    m_starts.assign(withNewlines);
}

int ParagraphIndex::paragraphAt(qsizetype position) const
{
    const auto found = static_cast<int>(m_starts.countUpTo(std::max<qsizetype>(position, 0)));
    return std::min(found, count() - 1);
}

ParagraphChange ParagraphIndex::apply(
    QStringView text, qsizetype position, qsizetype removed, qsizetype inserted)
{
    const int first = paragraphAt(position);
    const int last = paragraphAt(position + removed);
    const qsizetype from = start(first);
    const qsizetype oldEnd = start(last) + length(last);
    const qsizetype newEnd = oldEnd - removed + inserted;
    std::vector<qsizetype> lengths;
    split(text.sliced(from, newEnd - from), lengths);
    const ParagraphChange change{first, last - first + 1, static_cast<int>(lengths.size())};
    if (change.removed == change.inserted) {
        for (int i = 0; i < change.inserted; ++i) {
            const std::size_t at = std::size_t(first + i);
            m_starts.add(at, lengths[std::size_t(i)] - m_lengths[at]);
            m_lengths[at] = lengths[std::size_t(i)];
        }
        return change;
    }
    const auto begin = m_lengths.begin() + first;
    m_lengths.erase(begin, begin + change.removed);
    m_lengths.insert(m_lengths.begin() + first, lengths.begin(), lengths.end());
    std::vector<qsizetype> withNewlines(m_lengths);
    for (qsizetype &length : withNewlines)
        ++length;
    m_starts.assign(withNewlines);
    return change;
}

void HeightTree::reset(std::vector<qreal> heights)
{
    m_heights = std::move(heights);
    m_sums.assign(m_heights);
}

void HeightTree::replace(int first, int removed, const std::vector<qreal> &inserted)
{
    if (removed == static_cast<int>(inserted.size())) {
        for (int i = 0; i < removed; ++i)
            setHeight(first + i, inserted[std::size_t(i)]);
        return;
    }
    const auto begin = m_heights.begin() + first;
    m_heights.erase(begin, begin + removed);
    m_heights.insert(m_heights.begin() + first, inserted.begin(), inserted.end());
    m_sums.assign(m_heights);
}

void HeightTree::setHeight(int paragraph, qreal height)
{
    qreal &current = m_heights[std::size_t(paragraph)];
    if (current == height)
        return;
    m_sums.add(std::size_t(paragraph), height - current);
    current = height;
}

int HeightTree::paragraphAt(qreal y) const
{
    if (m_heights.empty() || y <= 0)
        return 0;
    return std::min(static_cast<int>(m_sums.countUpTo(y)), count() - 1);
}

QTextLayout *LayoutCache::find(int paragraph)
{
    const auto found = m_entries.find(paragraph);
    if (found == m_entries.end())
        return nullptr;
    found->second.used = ++m_clock;
    return found->second.layout.get();
}

const QTextLayout *LayoutCache::find(int paragraph) const
{
    const auto found = m_entries.find(paragraph);
    return found == m_entries.end() ? nullptr : found->second.layout.get();
}

std::uint64_t LayoutCache::serial(int paragraph) const
{
    const auto found = m_entries.find(paragraph);
    return found == m_entries.end() ? 0 : found->second.serial;
}

QTextLayout *LayoutCache::insert(int paragraph, std::unique_ptr<QTextLayout> layout)
{
    remove(paragraph);
    m_units += layout->text().size();
    Entry &entry = m_entries[paragraph];
    entry.layout = std::move(layout);
    entry.used = ++m_clock;
    entry.serial = ++m_serials;
    return entry.layout.get();
}

void LayoutCache::remove(int paragraph)
{
    const auto found = m_entries.find(paragraph);
    if (found == m_entries.end())
        return;
    m_units -= found->second.layout->text().size();
    m_entries.erase(found);
}

void LayoutCache::clear()
{
    m_entries.clear();
    m_units = 0;
}

void LayoutCache::apply(const ParagraphChange &change)
{
    for (int i = 0; i < change.removed; ++i)
        remove(change.first + i);
    const int shift = change.inserted - change.removed;
    if (shift == 0)
        return;
    std::map<int, Entry> after;
    auto it = m_entries.lower_bound(change.first);
    while (it != m_entries.end()) {
        after.emplace(it->first + shift, std::move(it->second));
        it = m_entries.erase(it);
    }
    m_entries.merge(after);
}

void LayoutCache::trim()
{
    while (m_entries.size() > maxParagraphs || m_units > maxUnits) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.used <= m_frameStart
                && (oldest == m_entries.end() || it->second.used < oldest->second.used))
                oldest = it;
        }
        if (oldest == m_entries.end())
            return;
        m_units -= oldest->second.layout->text().size();
        m_entries.erase(oldest);
    }
}

} // namespace zorvala
