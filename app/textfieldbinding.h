// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Keeps a text field of the window and a TextModel equal in both directions: what the user
// does in the field goes into the model as one edit, and what code sets on the model goes
// into the field's document as the smallest edit that turns the old text into the new one.
//
// A long text in the field is drawn only where it is visible, as the toolkit draws a long text
// that is set through the field's text property (which the binding bypasses): otherwise every
// change would rebuild and upload the glyphs of the whole text, a cost that grows with it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "textmodel.h"

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace zorvala {

class TextFieldBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A TextEdit or TextArea: its textDocument, cursor, selection and preedit are read.
    Q_PROPERTY(QQuickItem *editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(zorvala::TextModel *model READ model WRITE setModel NOTIFY modelChanged)
    // Whether the document keeps an undo history. A read-only field has no use for one, and
    // it would grow with every change of the model.
    Q_PROPERTY(bool undoable READ undoable WRITE setUndoable NOTIFY undoableChanged)

public:
    explicit TextFieldBinding(QObject *parent = nullptr);

    QQuickItem *editor() const { return m_editor; }
    void setEditor(QQuickItem *editor);
    TextModel *model() const { return m_model; }
    void setModel(TextModel *model);
    bool undoable() const { return m_undoable; }
    void setUndoable(bool undoable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void editorChanged();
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
    void followDocumentLength();
    void keepPageHeight();
    void writeSelectionToEditor();
    TextSelection editorSelection() const;
    TextRange editorComposing() const;
    QString documentText(int position, int count) const;

    QPointer<QQuickItem> m_editor;
    QPointer<TextModel> m_model;
    QPointer<QTextDocument> m_document;
    QList<QMetaObject::Connection> m_connections;
    bool m_undoable = true;
    bool m_writingModel = false;
    bool m_writingEditor = false;
};

} // namespace zorvala
