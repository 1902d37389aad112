// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panetextnode.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTextLayout>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include <QSGTextNode>
#else
#include <QtQuick/private/qquicktextnode_p.h>
#endif

namespace zorvala {

// Both draw the glyphs as the platform rasterises them (hinted, at the screen's pixel ratio:
// sharp at every scale factor, and as the panes' text looked when it was painted), not as
// distance fields: on a software renderer each frame of those costs a good deal more.

namespace {

// The selection as both nodes take it: its first unit and its last (not the one after it).
int lastSelected(int selectionStart, int selectionEnd)
{
    return selectionEnd > selectionStart ? selectionEnd - 1 : -1;
}

} // namespace

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)

QSGNode *PaneTextNode::create(QQuickItem *owner)
{
    QSGTextNode *node = owner->window()->createTextNode();
    node->setRenderType(QSGTextNode::NativeRendering);
    return node;
}

void PaneTextNode::addLines(QSGNode *node, const Colors &colors, QPointF position,
    QTextLayout *layout, int firstLine, int lineCount, int selectionStart, int selectionEnd)
{
    auto *text = static_cast<QSGTextNode *>(node);
    text->setColor(colors.text);
    text->setSelectionColor(colors.selection);
    text->setSelectionTextColor(colors.selectedText);
    // The node takes the last selected unit where its documentation speaks of a count, as
    // the toolkit's own fields pass it.
    const bool selected = selectionEnd > selectionStart;
    text->addTextLayout(position, layout, selected ? selectionStart : -1,
        lastSelected(selectionStart, selectionEnd), firstLine, lineCount);
}

#else

QSGNode *PaneTextNode::create(QQuickItem *owner)
{
    auto *node = new QQuickTextNode(owner);
    node->setUseNativeRenderer(true);
    return node;
}

void PaneTextNode::addLines(QSGNode *node, const Colors &colors, QPointF position,
    QTextLayout *layout, int firstLine, int lineCount, int selectionStart, int selectionEnd)
{
    const bool selected = selectionEnd > selectionStart;
    static_cast<QQuickTextNode *>(node)->addTextLayout(position, layout, colors.text,
        QQuickText::Normal, QColor(), QColor(), colors.selection, colors.selectedText,
        selected ? selectionStart : -1, lastSelected(selectionStart, selectionEnd), firstLine,
        lineCount);
}

#endif

} // namespace zorvala
