// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The scene-graph node that draws laid-out lines of a pane as the toolkit's own text items
// draw theirs: glyph nodes of the platform's rasterised glyphs, the selection's background behind
// the selected glyphs and those in the selected text's colour, a preedit's underline.
//
// The toolkit offers such a node publicly from Qt 6.7 on (QSGTextNode, made by the window);
// before that only privately (QQuickTextNode, which Qt's Text and TextEdit items use). The
// difference between the two is kept in this one place.
#pragma once

#include <QColor>
#include <QPointF>

QT_BEGIN_NAMESPACE
class QQuickItem;
class QSGNode;
class QTextLayout;
QT_END_NAMESPACE

namespace zorvala {

class PaneTextNode {
public:
    struct Colors {
        QColor text;
        QColor selection;
        QColor selectedText;
    };

    // A node for `owner`'s text, empty, to be owned by the node it is appended to.
    static QSGNode *create(QQuickItem *owner);
    // Adds the lines [firstLine, firstLine + lineCount) of `layout` at `position` of the
    // node, the units [selectionStart, selectionEnd) of the layout selected (none when they
    // are equal).
    static void addLines(QSGNode *node, const Colors &colors, QPointF position, QTextLayout *layout,
        int firstLine, int lineCount, int selectionStart, int selectionEnd);
};

} // namespace zorvala
