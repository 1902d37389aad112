// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion of the Latin pane's text, kept up to date edit by edit: the work of one key
// press grows with the edit, not with the text.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

#include "textmodel.h"

namespace zorvala {

// The one place where the toolkit's strings meet the engine: QString is UTF-16 already, so
// the text goes in without a copy. Converts a whole text, as the engine does.
QString convertLatinText(QStringView latin);

// The replacement that an edit of the Latin text makes in its conversion: `removed` units at
// `position` of the old conversion give way to `inserted`.
struct Replacement {
    qsizetype position = 0;
    qsizetype removed = 0;
    QString inserted;
};

// Holds what it takes to convert a part of a text on its own: the text split into pieces
// that no Latin sequence crosses, with the length of each piece's conversion and its count of
// ASCII letters (the engine converts nothing in a text without one).
//
// Why a part converts on its own: the engine reads a text left to right and at each unit takes
// the first sequence of its table that starts there, else the unit alone. Where no occurrence
// of any sequence of two or more units spans the gap between two units (a "cut"), every
// reading of the text breaks there, and what lies on either side converts the same alone as
// within the whole. Occurrences never chain (no sequence ends with the start of another), so a
// cut comes at least every five units, and whether a gap is a cut depends on the four units on
// either side of it. After an edit, the pieces from one that starts four units or more before
// the edit up to one that ends four units or more after it are converted again; the rest of
// the conversion stands.
class LiveConversion {
public:
    // Converts the whole text and splits it into pieces anew. Returns its conversion.
    QString reset(QStringView latin);

    // `latin` is the text after `edit`; the text before it was the one last converted. Returns
    // what to replace in the old conversion to get the conversion of `latin`: the pieces around
    // the edit converted again, or everything when the edit adds the text's first ASCII letter
    // or removes its last.
    Replacement update(QStringView latin, const TextEdit &edit);

    // The length of the text converted last.
    qsizetype latinSize() const { return m_latinSize; }

private:
    struct Piece {
        qsizetype latin = 0; // units of the text
        qsizetype cyrillic = 0; // units of its conversion
        qsizetype letters = 0; // ASCII letters in it
    };

    // Converts latin[from, to), which starts and ends at cuts, appending to `out` and adding its
    // pieces to `pieces`.
    static void convertPieces(QStringView latin, qsizetype from, qsizetype to, bool anyLetter,
        QString &out, std::vector<Piece> &pieces);

    std::vector<Piece> m_pieces;
    qsizetype m_latinSize = 0;
    qsizetype m_cyrillicSize = 0;
    qsizetype m_letters = 0;
};

} // namespace zorvala
