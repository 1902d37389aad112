// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textfieldbinding.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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

// Plain-text newlines for the document's block and line separators.
QString plainText(QString text)
{
    for (QChar &unit : text) {
        if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator)
            unit = u'\n';
    }
    return text;
}

} // namespace

TextFieldBinding::TextFieldBinding(QObject *parent)
    : QObject(parent)
{
}

void TextFieldBinding::setEditor(QQuickItem *editor)
{
    if (editor == m_editor)
        return;
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = editor;
    if (m_editor)
        m_editor->installEventFilter(this);
    attach();
    emit editorChanged();
}

void TextFieldBinding::setModel(TextModel *model)
{
    if (model == m_model)
        return;
    m_model = model;
    attach();
    emit modelChanged();
}

void TextFieldBinding::setUndoable(bool undoable)
{
    if (undoable == m_undoable)
        return;
    m_undoable = undoable;
    if (m_document)
        m_document->setUndoRedoEnabled(undoable);
    emit undoableChanged();
}

void TextFieldBinding::attach()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_document = nullptr;
    if (!m_editor || !m_model)
        return;
    auto *quickDocument = m_editor->property("textDocument").value<QQuickTextDocument *>();
    if (!quickDocument || !quickDocument->textDocument()) {
        qWarning("TextFieldBinding: the editor has no text document");
        return;
    }
    m_document = quickDocument->textDocument();
    m_document->setUndoRedoEnabled(m_undoable);
    keepPageHeight();

    // The field starts from the model's value, whatever it held before.
    writeTextToDocument(documentText(0, m_document->characterCount() - 1), m_model->text());
    writeSelectionToEditor();
    followDocumentLength();

    m_connections << connect(
        m_document, &QTextDocument::contentsChange, this, &TextFieldBinding::onContentsChange);
    // The field gives its document a new width whenever it is resized, which also takes the
    // page height back to none; the layout announces a new size early in its next pass.
    m_connections << connect(m_document->documentLayout(),
        &QAbstractTextDocumentLayout::documentSizeChanged, this, &TextFieldBinding::keepPageHeight);
    // The caret's rectangle too: an undo or a redo can put the caret back where it stood
    // before, after the edit had moved it, and the editor then announces only the rectangle.
    for (const char *signal : {SIGNAL(cursorPositionChanged()), SIGNAL(selectionStartChanged()),
             SIGNAL(selectionEndChanged()), SIGNAL(preeditTextChanged()),
             SIGNAL(cursorRectangleChanged())})
        m_connections << connect(m_editor, signal, this, SLOT(onEditorSelectionChanged()));
    m_connections << connect(m_model, &TextModel::changed, this, &TextFieldBinding::onModelChanged);
}

QString TextFieldBinding::documentText(int position, int count) const
{
    if (count <= 0)
        return {};
    QTextCursor cursor(m_document);
    cursor.setPosition(position);
    cursor.setPosition(position + count, QTextCursor::KeepAnchor);
    return plainText(cursor.selectedText());
}

TextSelection TextFieldBinding::editorSelection() const
{
    const int cursor = m_editor->property("cursorPosition").toInt();
    const int start = m_editor->property("selectionStart").toInt();
    const int end = m_editor->property("selectionEnd").toInt();
    if (start == end)
        return {cursor, cursor};
    return {cursor == start ? end : start, cursor};
}

TextRange TextFieldBinding::editorComposing() const
{
    const qsizetype preedit = m_editor->property("preeditText").toString().size();
    if (preedit == 0)
        return {};
    const int cursor = m_editor->property("cursorPosition").toInt();
    return {cursor, cursor + static_cast<int>(preedit)};
}

void TextFieldBinding::onContentsChange(int position, int removed, int added)
{
    if (m_writingEditor || !m_model)
        return;
    // The document counts one more unit than its text, the separator that ends the last
    // block, and a change that reaches the end may include it on either side.
    const int newLength = m_document->characterCount() - 1;
    const int oldLength = static_cast<int>(m_model->text().size());
    added = std::clamp(added, 0, std::max(0, newLength - position));
    removed = added - (newLength - oldLength);
    followDocumentLength();
    m_writingModel = true;
    if (position < 0 || removed < 0 || position + removed > oldLength) {
        // Not an edit of the text the model holds; take the document whole.
        m_model->setValue({documentText(0, newLength), editorSelection(), editorComposing()});
    } else {
        m_model->replace(
            position, removed, documentText(position, added), editorSelection(), editorComposing());
    }
    m_writingModel = false;
}

void TextFieldBinding::onEditorSelectionChanged()
{
    if (m_writingEditor || !m_model)
        return;
    m_writingModel = true;
    m_model->setSelection(editorSelection(), editorComposing());
    m_writingModel = false;
}

void TextFieldBinding::onModelChanged()
{
    if (m_writingModel || !m_document)
        return;
    if (const TextEdit *edit = m_model->edit())
        writeEditToDocument(*edit, m_model->text());
    else if (const QString *previous = m_model->previousText())
        writeTextToDocument(*previous, m_model->text());
    writeSelectionToEditor();
}

void TextFieldBinding::writeTextToDocument(const QString &previous, const QString &text)
{
    const TextDifference difference = differenceOf(previous, text);
    const qsizetype removeEnd = previous.size() - difference.suffix;
    const qsizetype insertEnd = text.size() - difference.suffix;
    if (removeEnd == difference.prefix && insertEnd == difference.prefix)
        return;
    replaceInDocument(difference.prefix, removeEnd - difference.prefix,
        QStringView(text).sliced(difference.prefix, insertEnd - difference.prefix));
}

void TextFieldBinding::writeEditToDocument(const TextEdit &edit, const QString &text)
{
    replaceInDocument(
        edit.position, edit.removed, QStringView(text).sliced(edit.position, edit.inserted));
}

void TextFieldBinding::replaceInDocument(
    qsizetype position, qsizetype removed, QStringView inserted)
{
    m_writingEditor = true;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(position));
    cursor.setPosition(static_cast<int>(position + removed), QTextCursor::KeepAnchor);
    cursor.insertText(inserted.toString());
    cursor.endEditBlock();
    m_writingEditor = false;
    followDocumentLength();
}

void TextFieldBinding::followDocumentLength()
{
    // Turned on once the text is long, and off only when it is empty again: the field then
    // has nothing drawn that it would have to draw again from the start.
    const int length = m_document->characterCount() - 1;
    const bool observes = m_editor->flags().testFlag(QQuickItem::ItemObservesViewport);
    if (observes ? length > 0 : length <= longText)
        return;
    m_editor->setFlag(QQuickItem::ItemObservesViewport, !observes);
}

void TextFieldBinding::keepPageHeight()
{
    const QSizeF page = m_document->pageSize();
    if (page.height() < 0)
        m_document->setPageSize(QSizeF(page.width(), pageHeight));
}

bool TextFieldBinding::eventFilter(QObject *watched, QEvent *event)
{
    // The field's own select-all announces nothing when all of the text is selected already,
    // backwards: only the caret moves to the end, and the model would keep the old caret.
    // Selecting the range instead announces the caret's move.
    if (watched == m_editor && m_document && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        QMetaObject::invokeMethod(
            m_editor, "select", Q_ARG(int, 0), Q_ARG(int, m_document->characterCount() - 1));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TextFieldBinding::writeSelectionToEditor()
{
    const TextValue &value = m_model->value();
    m_writingEditor = true;
    if (!value.composing.isValid() && !m_editor->property("preeditText").toString().isEmpty())
        QGuiApplication::inputMethod()->reset();
    if (value.selection.isValid() && !value.selection.isCollapsed()) {
        QMetaObject::invokeMethod(m_editor, "select", Q_ARG(int, value.selection.base),
            Q_ARG(int, value.selection.extent));
    } else {
        QMetaObject::invokeMethod(m_editor, "deselect");
        if (value.selection.isValid())
            m_editor->setProperty("cursorPosition", value.selection.extent);
    }
    m_writingEditor = false;
}

} // namespace zorvala
