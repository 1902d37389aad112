// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Keeps a text field of the window and a TextModel equal in both directions: what the user
// does in the field goes into the model as one edit, and what code sets on the model goes
// into the field's document as the smallest edit that turns the old text into the new one.
//
// The field's document is bound from QML. Its caret, selection and preedit text are read from
// the field itself whenever the document or the field announces a change: the field does not
// announce every move (after an undo, or a deletion by word, the caret moves with only its
// rectangle announced, or none of it before the document's change), so values bound from QML
// would lag behind it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

#include "textmodel.h"

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace zorvala {

class TextFieldBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A TextEdit or TextArea: its cursor, selection and preedit are read and set.
    Q_PROPERTY(QQuickItem *editor READ editor WRITE setEditor NOTIFY editorChanged)
    // The editor's textDocument.
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(zorvala::TextModel *model READ model WRITE setModel NOTIFY modelChanged)
    // Whether the document keeps an undo history. A read-only field has no use for one, and
    // it would grow with every change of the model. The history is bounded: once it holds more
    // than undoHistoryLimit units, inserted and removed, it is dropped before the next edit
    // (not before an undo or a redo), so that edit, an erase say, can still be undone.
    Q_PROPERTY(bool undoable READ undoable WRITE setUndoable NOTIFY undoableChanged)

public:
    static constexpr qint64 undoHistoryLimit = 16 * 1024 * 1024;

    explicit TextFieldBinding(QObject *parent = nullptr);

    QQuickItem *editor() const { return m_editor; }
    void setEditor(QQuickItem *editor);
    QQuickTextDocument *document() const { return m_quickDocument; }
    void setDocument(QQuickTextDocument *document);
    TextModel *model() const { return m_model; }
    void setModel(TextModel *model);
    bool undoable() const { return m_undoable; }
    void setUndoable(bool undoable);

    // Selects the whole text. The editor's own select-all announces nothing when all of the
    // text is selected already, backwards: only its caret moves, and the model would keep the
    // old caret. The select-all key and the selection menu come here.
    Q_INVOKABLE void selectAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void editorChanged();
    void documentChanged();
    void modelChanged();
    void undoableChanged();

private slots:
    void onEditorSelectionChanged();

private:
    void attach();
    void onContentsChange(int position, int removed, int added);
    void onModelChanged();
    void writeTextToDocument(const QString &previous, const QString &text);
    void writeEditToDocument(const TextEdit &edit, const QString &text);
    void replaceInDocument(qsizetype position, qsizetype removed, QStringView inserted);
    void writeSelectionToEditor();
    void trimUndoHistory();
    TextSelection editorSelection() const;
    TextRange editorComposing() const;
    QString documentText(int position, int count) const;

    QPointer<QQuickItem> m_editor;
    QPointer<QQuickTextDocument> m_quickDocument;
    QPointer<TextModel> m_model;
    QPointer<QTextDocument> m_document;
    QList<QMetaObject::Connection> m_connections;
    bool m_undoable = true;
    // Units inserted and removed since the undo history was last dropped.
    qint64 m_undoHistory = 0;
    bool m_writingModel = false;
    bool m_writingEditor = false;
};

} // namespace zorvala
