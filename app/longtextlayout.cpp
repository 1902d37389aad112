// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "longtextlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace zorvala {
namespace {

// From this length on, the toolkit draws a text set through a text field's text property
// only where it is visible (its large-text threshold).
constexpr int longText = 10000;

// The height of the one page a field's document is laid out on. A document without a page
// height of its own is one page of 2^23 pixels, and the toolkit takes minutes to lay out a
// text taller than that (some 300,000 lines); its layout keeps positions in 26.6 fixed point,
// so 2^25 pixels is as tall as any text can be, and this is just under it.
constexpr qreal pageHeight = 33'000'000;

} // namespace

LongTextLayout::LongTextLayout(QObject *parent)
    : QObject(parent)
{
}

void LongTextLayout::setEditor(QQuickItem *editor)
{
    if (editor == m_editor)
        return;
    m_editor = editor;
    attach();
    emit editorChanged();
}

void LongTextLayout::setDocument(QQuickTextDocument *document)
{
    if (document == m_quickDocument)
        return;
    m_quickDocument = document;
    attach();
    emit documentChanged();
}

void LongTextLayout::attach()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_document = m_quickDocument ? m_quickDocument->textDocument() : nullptr;
    if (!m_editor || !m_document)
        return;
    keepPageHeight();
    followDocumentLength();
    m_connections << connect(
        m_document, &QTextDocument::contentsChange, this, &LongTextLayout::followDocumentLength);
    // The field gives its document a new width whenever it is resized, which also takes the
    // page height back to none; the layout announces a new size early in its next pass.
    m_connections << connect(m_document->documentLayout(),
        &QAbstractTextDocumentLayout::documentSizeChanged, this, &LongTextLayout::keepPageHeight);
}

void LongTextLayout::followDocumentLength()
{
    // Turned on once the text is long, and off only when it is empty again: the field then
    // has nothing drawn that it would have to draw again from the start.
    const int length = m_document->characterCount() - 1;
    const bool observes = m_editor->flags().testFlag(QQuickItem::ItemObservesViewport);
    if (observes ? length > 0 : length <= longText)
        return;
    m_editor->setFlag(QQuickItem::ItemObservesViewport, !observes);
}

void LongTextLayout::keepPageHeight()
{
    const QSizeF page = m_document->pageSize();
    if (page.height() < 0)
        m_document->setPageSize(QSizeF(page.width(), pageHeight));
}

} // namespace zorvala
