// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion of a text kept up to date edit by edit: the work of one edit grows with the
// edit, not with the text. Standard library only, like the rest of the engine.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvala {

// Whether the conversion of `text` may be cut before text[gap]: no occurrence of a Latin
// sequence of two or more units spans that gap. Then, in a text that holds an ASCII letter,
// text[0, gap) and text[gap, size) convert alone to the two parts of the conversion of the
// whole. The ends of the text (gap 0, and gap >= text.size()) are cuts. Whether a gap is a cut
// depends only on the units within cutContext of it, and a cut comes at least every
// cutContext + 1 units.
[[nodiscard]] bool isCut(std::u16string_view text, std::size_t gap) noexcept;

// How many units on either side of a gap decide whether it is a cut: one less than the longest
// Latin sequence of the scheme.
[[nodiscard]] std::size_t cutContext() noexcept;

// Holds a text's conversion in pieces that no Latin sequence crosses, with the length of each
// piece's conversion and its count of ASCII letters (a text without one converts to itself), so
// that an edit converts again only the pieces around it.
//
// After an edit, the pieces from one that starts cutContext() units or more before the edit up
// to one that ends cutContext() units or more after it are converted again: their outer ends
// are cuts whose deciding units the edit left alone, so they are cuts of the new text too, and
// the conversion of the rest stands.
class IncrementalConversion {
public:
    // One edit of a text: `removed` units at `position` gave way to `inserted` units.
    struct Edit {
        std::size_t position = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;

        friend bool operator==(const Edit &, const Edit &) = default;
    };

    // What an edit changes in the conversion: `removed` units at `position` of the old
    // conversion give way to `inserted`.
    struct Replacement {
        std::size_t position = 0;
        std::size_t removed = 0;
        std::u16string inserted;
    };

    // Converts the whole text and splits it into pieces anew. Returns the text's conversion,
    // which is Skrivo::unSkrivo(latin).
    [[nodiscard]] std::u16string reset(std::u16string_view latin);
    // As reset(latin), writing the conversion to `out`, which must have room for
    // roomFor(latin.size()) units, instead of into a string of its own: a caller whose strings
    // are not the standard library's gets a long conversion without copying it. Returns the
    // length of the conversion.
    std::size_t reset(std::u16string_view latin, char16_t *out);
    // The room reset(latin, out) needs for a text of `latinUnits` units: a conversion is never
    // longer than its text, and the conversion writes a little past its end as it works.
    [[nodiscard]] static std::size_t roomFor(std::size_t latinUnits) noexcept;

    // `latin` is the text after `edit`; the text before it was the one converted last. Returns
    // what to replace in the old conversion to get the conversion of `latin`: the pieces around
    // the edit converted again, or the whole conversion (from position 0, removing all of the
    // old one) when the edit adds the text's first ASCII letter or removes its last. An edit
    // that does not fit the text converted last (its position or removed units beyond that
    // text, or a size that does not add up to `latin`) converts the whole text, as reset()
    // does.
    [[nodiscard]] Replacement update(std::u16string_view latin, const Edit &edit);
    // As update(), for a caller that holds the text after the edit in parts and reads out only
    // the part around the edit: `window` holds its units from `windowStart` on, and `latinSize`
    // is its whole length. Where the conversion needs more than the window (the pieces around
    // the edit, and the units that decide their ends, reach past it), or the whole text (the
    // edit adds the first ASCII letter or removes the last, or does not fit the text converted
    // last), nothing changes and the result is empty: the caller then passes the whole text to
    // update().
    [[nodiscard]] std::optional<Replacement> updateWithin(std::u16string_view window,
        std::size_t windowStart, std::size_t latinSize, const Edit &edit);

    // A piece ends at the first cut at or after this many units from its start, unless the
    // part being converted ends within twice as many.
    [[nodiscard]] static std::size_t pieceUnits() noexcept;

    // The length of the text converted last, and of its conversion.
    [[nodiscard]] std::size_t latinSize() const noexcept { return m_latinSize; }
    [[nodiscard]] std::size_t cyrillicSize() const noexcept { return m_cyrillicSize; }

private:
    struct Piece {
        std::size_t latin = 0; // units of the text
        std::size_t cyrillic = 0; // units of its conversion
        std::size_t letters = 0; // ASCII letters in it
    };

    // Converts latin[from, to), which starts and ends at cuts, writing it from `out` on (which
    // must have room for roomFor(to - from) units) and adding its pieces to `pieces`. Returns
    // the end of what it wrote.
    static char16_t *convertPieces(std::u16string_view latin, std::size_t from, std::size_t to,
        bool anyLetter, char16_t *out, std::vector<Piece> &pieces);

    Replacement replaceAll(std::u16string_view latin);

    std::vector<Piece> m_pieces;
    std::size_t m_latinSize = 0;
    std::size_t m_cyrillicSize = 0;
    std::size_t m_letters = 0;
};

} // namespace zorvala
