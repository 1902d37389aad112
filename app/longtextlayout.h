// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a text field needs from the toolkit's layout for a long text: a page tall enough for
// it, and drawing only where it is visible.
//
// A long text in the field is drawn only where it is visible, as the toolkit draws a long text
// that is set through the field's text property (which TextFieldBinding bypasses): otherwise
// every change would rebuild and upload the glyphs of the whole text, a cost that grows with it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace zorvala {

class LongTextLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The TextEdit or TextArea that draws the document.
    Q_PROPERTY(QQuickItem *editor READ editor WRITE setEditor NOTIFY editorChanged)
    // The editor's textDocument.
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)

public:
    explicit LongTextLayout(QObject *parent = nullptr);

    QQuickItem *editor() const { return m_editor; }
    void setEditor(QQuickItem *editor);
    QQuickTextDocument *document() const { return m_quickDocument; }
    void setDocument(QQuickTextDocument *document);

signals:
    void editorChanged();
    void documentChanged();

private:
    void attach();
    void followDocumentLength();
    void keepPageHeight();

    QPointer<QQuickItem> m_editor;
    QPointer<QQuickTextDocument> m_quickDocument;
    QPointer<QTextDocument> m_document;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zorvala
