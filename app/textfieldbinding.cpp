// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textfieldbinding.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zorvala {
namespace {

// Plain-text newlines for the document's block and line separators.
QString plainText(QString text)
{
    // One unit is swapped for one unit, so the length stays the same and document positions remain
    // valid in the returned text.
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
    // The three properties may be set in any order: the setters for editor, document and model
    // each call attach, which connects nothing until all of them are there.
    attach();
    emit editorChanged();
}

void TextFieldBinding::setDocument(QQuickTextDocument *document)
{
    if (document == m_quickDocument)
        return;
    m_quickDocument = document;
    attach();
    emit documentChanged();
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
    // Before a document is bound the value is only stored; attach applies it later.
    if (m_document)
        m_document->setUndoRedoEnabled(undoable);
    emit undoableChanged();
}

void TextFieldBinding::attach()
{
    // The old connections go first, so that the writes below reach no handler and a replaced model
    // or editor no longer reports here.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_document = m_quickDocument ? m_quickDocument->textDocument() : nullptr;
    if (!m_editor || !m_document || !m_model)
        return;
    m_document->setUndoRedoEnabled(m_undoable);

    // The field starts from the model's value, whatever it held before.
    writeTextToDocument(documentText(0, m_document->characterCount() - 1), m_model->text());
    writeSelectionToEditor();

    // Connected only after the first write, which would otherwise come back as an edit by the
    // user.
    m_connections << connect(
        m_document, &QTextDocument::contentsChange, this, &TextFieldBinding::onContentsChange);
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

// The caret tells the direction of the selection: with start 2, end 7 and the caret at 2 the
// result is base 7, extent 2, a backward selection.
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
    // Preedit text is not part of the document, so its range is counted from the caret: three
    // units at caret 5 give 5 to 8.
    return {cursor, cursor + static_cast<int>(preedit)};
}

void TextFieldBinding::onContentsChange(int position, int removed, int added)
{
    if (m_writingEditor || !m_model)
        return;
    // The document counts one more unit than its text, the separator that ends the last
    // block, and a change that reaches the end may include it on either side.
    const int newLength = m_document->characterCount() - 1;
    // The model has not seen this edit yet, so its text still gives the length from before.
    const int oldLength = static_cast<int>(m_model->text().size());
    added = std::clamp(added, 0, std::max(0, newLength - position));
    // The count of removed units is worked out from the lengths, not taken from the signal.
    // Replacing "abcd" whole with "xy" may report 5 removed and 3 added; added is clamped to 2,
    // and removed becomes 2 - (2 - 4) = 4.
    removed = added - (newLength - oldLength);
    m_undoHistory += std::max(0, removed) + added;
    // The flag makes onModelChanged ignore the change this call causes, which the document already
    // holds.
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
    if (m_writingEditor || !m_model || !m_document)
        return;
    m_writingModel = true;
    m_model->setSelection(editorSelection(), editorComposing());
    m_writingModel = false;
}

void TextFieldBinding::onModelChanged()
{
    if (m_writingModel || !m_document)
        return;
    // An edit the model knows is applied as it is, without comparing texts; failing that, the
    // previous text is compared with the new one. With neither, only the selection is written.
    if (const TextEdit *edit = m_model->edit())
        writeEditToDocument(*edit, m_model->text());
    else if (const QString *previous = m_model->previousText())
        writeTextToDocument(*previous, m_model->text());
    writeSelectionToEditor();
}

void TextFieldBinding::writeTextToDocument(const QString &previous, const QString &text)
{
    // With 11 old units, 17 new ones, a common prefix of 6 and a common suffix of 5, nothing is
    // removed and units 6 to 12 of the new text are inserted at 6.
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
    // The text before the edit is unchanged, so its position holds both in the document and in the
    // new text.
    replaceInDocument(
        edit.position, edit.removed, QStringView(text).sliced(edit.position, edit.inserted));
}

void TextFieldBinding::replaceInDocument(
    qsizetype position, qsizetype removed, QStringView inserted)
{
    trimUndoHistory();
    // Counted here because onContentsChange returns early while m_writingEditor is set.
    m_undoHistory += removed + inserted.size();
    m_writingEditor = true;
    QTextCursor cursor(m_document);
    // The block makes the removal and the insertion one undo step. The document announces the
    // change when the block ends, so the flag must stay set until after that.
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(position));
    cursor.setPosition(static_cast<int>(position + removed), QTextCursor::KeepAnchor);
    cursor.insertText(inserted.toString());
    cursor.endEditBlock();
    m_writingEditor = false;
}

void TextFieldBinding::selectAll()
{
    // The character count includes the separator that ends the last block, which cannot be
    // selected, hence one less.
    if (m_editor && m_document)
        QMetaObject::invokeMethod(
            m_editor, "select", Q_ARG(int, 0), Q_ARG(int, m_document->characterCount() - 1));
}

bool TextFieldBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor || !m_document)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            selectAll();
            // The event stops here, or the editor would run its own select-all as well.
            return true;
        }
        // Trimming before an undo or a redo would drop the very step that the key asks for.
        if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
            trimUndoHistory();
        break;
    }
    case QEvent::InputMethod:
    case QEvent::Drop:
        trimUndoHistory();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TextFieldBinding::trimUndoHistory()
{
    // Without the check of m_undoable, the lines below would turn the history on in a field that
    // should have none.
    if (!m_undoable || m_undoHistory <= undoHistoryLimit)
        return;
    // Turned off, the history is dropped, and the document gives back the text that only the
    // history kept.
    m_document->setUndoRedoEnabled(false);
    m_document->setUndoRedoEnabled(true);
    m_undoHistory = 0;
}

void TextFieldBinding::writeSelectionToEditor()
{
    const TextValue &value = m_model->value();
    m_writingEditor = true;
    // The field still shows a composition that the model does not have, so the input method is
    // told to drop it before the selection is set.
    if (!value.composing.isValid() && !m_editor->property("preeditText").toString().isEmpty())
        QGuiApplication::inputMethod()->reset();
    if (value.selection.isValid() && !value.selection.isCollapsed()) {
        // Base goes first and extent second, so the caret lands on the extent and a backward
        // selection keeps its direction when editorSelection reads it back.
        QMetaObject::invokeMethod(m_editor, "select", Q_ARG(int, value.selection.base),
            Q_ARG(int, value.selection.extent));
    } else {
        // A collapsed selection only moves the caret; an invalid one clears the selection and sets
        // no caret position.
        QMetaObject::invokeMethod(m_editor, "deselect");
        if (value.selection.isValid())
            m_editor->setProperty("cursorPosition", value.selection.extent);
    }
    m_writingEditor = false;
}

} // namespace zorvala
