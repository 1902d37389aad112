// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a text field needs from the toolkit's layout for a long text: a page tall enough for
// it, drawing only where it is visible, and never a text taller than the layout can place.
//
// A long text in the field is drawn only where it is visible, as the toolkit draws a long text
// that is set through the field's text property (which TextFieldBinding bypasses): otherwise
// every change would rebuild and upload the glyphs of the whole text, a cost that grows with it.
//
// The toolkit's layout keeps positions in 26.6 fixed point: no text can be taller than 2^25
// pixels, and laying out one that is never ends. How tall a text is follows from the width it
// wraps in, so a field that is given `notices` refuses a paste or a drop that would be too
// tall in it (or, converted, in the pane beside it, which is as wide) at its current width,
// and announces it there. A field made so narrow later that its text would be too tall stops
// wrapping (`wraps`) until the text fits again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

#include <array>

#include "noticequeue.h"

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
    // The width the editor leaves its text (its width less its padding).
    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY textWidthChanged)
    // Where a refused paste is announced; without it the field refuses nothing.
    Q_PROPERTY(zorvala::NoticeQueue *notices READ notices WRITE setNotices NOTIFY noticesChanged)
    // Whether the editor may wrap its lines: false while the wrapped text would be too tall.
    Q_PROPERTY(bool wraps READ wraps NOTIFY wrapsChanged)

public:
    explicit LongTextLayout(QObject *parent = nullptr);

    QQuickItem *editor() const { return m_editor; }
    void setEditor(QQuickItem *editor);
    QQuickTextDocument *document() const { return m_quickDocument; }
    void setDocument(QQuickTextDocument *document);
    qreal textWidth() const { return m_textWidth; }
    void setTextWidth(qreal width);
    NoticeQueue *notices() const { return m_notices; }
    void setNotices(NoticeQueue *notices);
    bool wraps() const { return m_wraps; }

    // The notice a refused paste shows.
    static QString tooLongNotice() { return QStringLiteral("Texto demasiado largo"); }
    // How tall the layout may make a text, in pixels: a tenth under the page (and the 2^25
    // pixels the layout's fixed point reaches), room for the error of wrappedHeight().
    static constexpr qreal heightLimit = 30'000'000;

    // The height `text` takes laid out in the document's font and wrapped at spaces (or
    // anywhere in a word wider than the line) in `width` pixels, as the layout wraps it, or a
    // little more: on the benchmark prose 1-5% more from 100 to 750 pixels wide, at most
    // about 1.5% less.
    [[nodiscard]] qreal wrappedHeight(QStringView text, qreal width) const;
    // Whether `text`, and its conversion beside it, fit under heightLimit at the current width.
    [[nodiscard]] bool fits(QStringView text) const;

    // Pastes the clipboard into an editable editor as the editor's own paste does, unless the
    // text would then be too tall (then nothing changes and the notice shows) or the program
    // that owns the clipboard does not answer (then nothing changes, within about a second).
    // Ctrl+V (every key of QKeySequence::Paste) and the selection menu's paste come here.
    Q_INVOKABLE void paste();
    // Whether the editor is editable and the clipboard holds text to paste; false, within about
    // a second, when the clipboard's owner does not answer. For the selection menu as it opens:
    // the editor's own `canPaste` does not follow the clipboard (stopFollowingClipboardChanges).
    Q_INVOKABLE bool canPaste() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void editorChanged();
    void documentChanged();
    void textWidthChanged();
    void noticesChanged();
    void wrapsChanged();
    // The text, long before, has become short: what the field drew it with should be made
    // anew, since the scene graph keeps every buffer it drew a text with for as long as it
    // draws that item.
    void longTextGone();

private slots:
    void onSelectionChanged();

private:
    bool editable() const;
    void attach();
    void onContentsChange();
    void onDocumentSizeChanged();
    void followDocumentLength();
    void keepPageHeight();
    void checkWrapping(qreal width);
    void setWraps(bool wraps);
    // Whether the text with `inserted` added (the selection it would replace counted as kept)
    // stays within the limit; if not, shows the notice.
    bool admits(const QString &inserted);
    void prepareAdvances() const;
    // Announces longTextGone() and gives back to the system what that frees.
    void releaseGraphicsMemory();

    QPointer<QQuickItem> m_editor;
    QPointer<QQuickTextDocument> m_quickDocument;
    QPointer<QTextDocument> m_document;
    QPointer<NoticeQueue> m_notices;
    QList<QMetaObject::Connection> m_connections;
    qreal m_textWidth = 0;
    qreal m_wrapWidth = 0;
    bool m_wraps = true;
    bool m_refusedPress = false;
    // Whether the editor had a selection when it last changed.
    bool m_hadSelection = false;
    // The width and length the wrapping was last decided for.
    qreal m_checkedWidth = -1;
    int m_checkedLength = 0;
    // The longest the text has been since the window last gave back its memory.
    int m_longestLength = 0;
    // Advances of the Latin and Cyrillic units in the document's font, and an upper bound for
    // every other unit; the line height.
    mutable QFont m_measuredFont;
    mutable std::array<qreal, 0x500> m_advances{};
    mutable qreal m_widestAdvance = 0;
    mutable qreal m_lineHeight = 0;
};

} // namespace zorvala
