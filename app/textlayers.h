// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The layers under a TextView: where its paragraphs start (ParagraphIndex), how tall they are
// and where they stand (HeightTree), and the laid-out paragraphs it holds (LayoutCache). Each
// follows an edit of the text in time that grows with the edit and the number of paragraphs
// it touches, except when paragraphs come or go (then with their number, in one pass).
#pragma once

#include <QString>
#include <QStringView>
#include <QTextLayout>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zorvala {

// Sums of a sequence of values: the sum of any first values and the value where a running
// sum passes a figure, in logarithmic time; a value changes in logarithmic time too.
template <typename T> class PrefixSums {
public:
    // Takes the values, in one pass.
    void assign(const std::vector<T> &values)
    {
        const std::size_t n = values.size();
        m_tree.assign(n + 1, T{});
        for (std::size_t i = 1; i <= n; ++i) {
            m_tree[i] += values[i - 1];
            const std::size_t parent = i + (i & (~i + 1));
            if (parent <= n)
                m_tree[parent] += m_tree[i];
        }
        m_top = 1;
        while (m_top * 2 <= n)
            m_top *= 2;
    }
    std::size_t size() const { return m_tree.empty() ? 0 : m_tree.size() - 1; }
    void add(std::size_t index, T delta)
    {
        for (std::size_t i = index + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += delta;
    }
    // The sum of the first `count` values.
    T sum(std::size_t count) const
    {
        T total{};
        for (std::size_t i = count; i > 0; i -= i & (~i + 1))
            total += m_tree[i];
        return total;
    }
    // The number of first values whose sum is at most `figure`: the index of the value in
    // which a running sum passes `figure`, or size() if it never does.
    std::size_t countUpTo(T figure) const
    {
        std::size_t position = 0;
        for (std::size_t step = size() == 0 ? 0 : m_top; step > 0; step /= 2) {
            if (position + step < m_tree.size() && m_tree[position + step] <= figure) {
                position += step;
                figure -= m_tree[position];
            }
        }
        return position;
    }

private:
    std::vector<T> m_tree;
    std::size_t m_top = 0;
};

// What an edit did to a sequence of paragraphs: `removed` of them from `first` on gave way to
// `inserted` new ones (an edit inside one paragraph replaces it by one).
struct ParagraphChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;
};

// The paragraphs of a text: the runs of units between newlines. A text of n newlines has
// n + 1 paragraphs; an empty text has one, empty.
class ParagraphIndex {
public:
    ParagraphIndex();

    // Finds the paragraphs of a whole text.
    void reset(QStringView text);
    // Follows an edit of the text: `removed` units at `position` of the text before gave way
    // to `inserted` units, and `text` is the text after.
    ParagraphChange apply(
        QStringView text, qsizetype position, qsizetype removed, qsizetype inserted);

    int count() const { return static_cast<int>(m_lengths.size()); }
    // Where a paragraph starts, and its length without its newline.
    qsizetype start(int paragraph) const { return m_starts.sum(std::size_t(paragraph)); }
    qsizetype length(int paragraph) const { return m_lengths[std::size_t(paragraph)]; }
    // The paragraph that holds `position` (its newline belongs to it); the last one for the
    // end of the text or beyond.
    int paragraphAt(qsizetype position) const;

private:
    static void split(QStringView units, std::vector<qsizetype> &lengths);

    std::vector<qsizetype> m_lengths;
    // Of each paragraph's length with its newline.
    PrefixSums<qsizetype> m_starts;
};

// The heights of a sequence of paragraphs, each exact once laid out and estimated until then,
// and where each stands: the sum of the heights above it.
class HeightTree {
public:
    void reset(std::vector<qreal> heights);
    // The paragraphs [first, first + removed) give way to `inserted`, with these heights.
    void replace(int first, int removed, const std::vector<qreal> &inserted);
    void setHeight(int paragraph, qreal height);

    int count() const { return static_cast<int>(m_heights.size()); }
    qreal height(int paragraph) const { return m_heights[std::size_t(paragraph)]; }
    qreal top(int paragraph) const { return m_sums.sum(std::size_t(paragraph)); }
    qreal total() const { return m_sums.sum(m_heights.size()); }
    // The paragraph at height `y` (the first for y < 0, the last beyond the total).
    int paragraphAt(qreal y) const;

private:
    std::vector<qreal> m_heights;
    PrefixSums<qreal> m_sums;
};

// The laid-out paragraphs a view keeps, by paragraph number: those it shows and those it
// showed last, up to a bound of paragraphs and of units, the least recently used going first.
class LayoutCache {
public:
    static constexpr std::size_t maxParagraphs = 400;
    static constexpr qsizetype maxUnits = 512 * 1024;

    QTextLayout *find(int paragraph);
    const QTextLayout *find(int paragraph) const;
    // A number of the paragraph's layout that no other layout of this cache ever had (0 for
    // none): what was drawn from it may be kept while it stays the same.
    std::uint64_t serial(int paragraph) const;
    QTextLayout *insert(int paragraph, std::unique_ptr<QTextLayout> layout);
    void remove(int paragraph);
    void clear();
    // Follows a change of the paragraphs: those replaced go, those after are renumbered.
    void apply(const ParagraphChange &change);
    // Lets go of the least recently used layouts beyond the bounds, keeping those used since
    // markFrame() was last called.
    void trim();
    // Starts a new round of use: trim() keeps whatever is found or inserted from now on.
    void markFrame() { m_frameStart = m_clock; }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::unique_ptr<QTextLayout> layout;
        std::uint64_t used = 0;
        std::uint64_t serial = 0;
    };
    std::map<int, Entry> m_entries;
    qsizetype m_units = 0;
    std::uint64_t m_clock = 0;
    std::uint64_t m_frameStart = 0;
    std::uint64_t m_serials = 0;
};

} // namespace zorvala
