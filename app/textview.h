// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A pane's text view: shows and edits the text of a TextModel, which is the only copy of the
// text. The view is its own viewport: it scrolls itself (contentY) and lays out only the
// paragraphs it shows, one ParagraphLayout each (one QTextLayout, or pieces of one each for a
// long paragraph), placing them by summed heights that are estimated until a paragraph is
// laid out. What it needs for that lives in textlayers.h (the paragraph
// index, the height tree, the layout cache) and edithistory.h (undo and redo).
//
// It draws with the scene graph, as the toolkit's own text items do: each visible paragraph is
// a node of glyphs (panetextnode.h) with its selection, under a transform that places it, so
// that scrolling moves nodes and a change rebuilds only the nodes of the paragraphs whose
// layout, selection or colours changed; a paragraph out of sight loses its node. Its caret is
// an item of its own above them, so a blink changes nothing else, and it blinks only while the
// view has the keyboard.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>

#include "noticequeue.h"
#include "textmodel.h"

QT_BEGIN_NAMESPACE
class QTextLayout;
class QMimeData;
QT_END_NAMESPACE

namespace zorvala {

class ParagraphIndex;
class HeightTree;
class LayoutCache;
class EditHistory;
class TextCaretItem;

class TextView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zorvala::TextModel *model READ model WRITE setModel NOTIFY modelChanged)
    // Where a refused paste is announced ("Texto demasiado largo"); without it nothing is.
    Q_PROPERTY(zorvala::NoticeQueue *notices READ notices WRITE setNotices NOTIFY noticesChanged)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY
            selectionColorChanged)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor NOTIFY
            selectedTextColorChanged)
    Q_PROPERTY(QColor caretColor READ caretColor WRITE setCaretColor NOTIFY caretColorChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY paddingChanged)
    // The height of the whole text with the paddings: exact for the paragraphs laid out so
    // far, estimated for the others.
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
    // How far the view is scrolled, between 0 and contentHeight - height.
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    // How far from the view's top and bottom edges the caret is kept while it moves, where
    // the text leaves room.
    Q_PROPERTY(qreal caretMargin READ caretMargin WRITE setCaretMargin NOTIFY caretMarginChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int length READ length NOTIFY textChanged)
    Q_PROPERTY(
        int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
    // Keeps the selection when the view loses the keyboard (the selection menu takes it).
    Q_PROPERTY(bool persistentSelection READ persistentSelection WRITE setPersistentSelection NOTIFY
            persistentSelectionChanged)
    // The input method's composing text, shown at the caret and not part of the text.
    Q_PROPERTY(QString preeditText READ preeditText NOTIFY preeditTextChanged)
    // In the view's coordinates (scrolled).
    Q_PROPERTY(QRectF cursorRectangle READ cursorRectangle NOTIFY cursorRectangleChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)

public:
    explicit TextView(QQuickItem *parent = nullptr);
    ~TextView() override;

    // The notice a refused paste shows.
    static QString tooLongNotice() { return QStringLiteral("Texto demasiado largo"); }
    // The most units the text may hold after a paste or a drop: a fraction of the machine's
    // memory, at least 256 MiB of text (128 Mi units).
    static qsizetype pasteLimit();
    // Only useful for tests: the bound is `units` instead (0 goes back to the machine's).
    static void setPasteLimitForTests(qsizetype units);
    // Only useful for tests: carets made from now on blink every `milliseconds` (lit that
    // long, then dark that long) instead of at the desktop's rate; 0 goes back to it.
    static void setBlinkIntervalForTests(int milliseconds);
    // How long a caret made now stays lit, then dark; 0 for one that does not blink.
    static int blinkInterval();
    // Only useful for tests: how many nodes of paragraphs the views have made so far (each
    // made anew when its paragraph's layout, selection or colours changed, or it came into
    // view).
    static quint64 paragraphNodesMade();

    TextModel *model() const { return m_model; }
    void setModel(TextModel *model);
    NoticeQueue *notices() const { return m_notices; }
    void setNotices(NoticeQueue *notices);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor &color);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor &color);
    QColor caretColor() const { return m_caretColor; }
    void setCaretColor(const QColor &color);
    qreal leftPadding() const { return m_leftPadding; }
    void setLeftPadding(qreal padding);
    qreal rightPadding() const { return m_rightPadding; }
    void setRightPadding(qreal padding);
    qreal topPadding() const { return m_topPadding; }
    void setTopPadding(qreal padding);
    qreal bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(qreal padding);

    qreal contentHeight() const;
    qreal contentY() const { return m_contentY; }
    void setContentY(qreal y);
    qreal caretMargin() const { return m_caretMargin; }
    void setCaretMargin(qreal margin);

    QString text() const;
    int length() const;
    // The units [start, end) of the text, clamped to it.
    QString textRange(int start, int end) const;
    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position);
    int selectionStart() const { return std::min(m_anchor, m_cursor); }
    int selectionEnd() const { return std::max(m_anchor, m_cursor); }
    QString selectedText() const;
    bool persistentSelection() const { return m_persistentSelection; }
    void setPersistentSelection(bool persistent);
    QString preeditText() const { return m_preedit; }
    QRectF cursorRectangle() const;
    bool canUndo() const;
    bool canRedo() const;

    // The width the text wraps in: the view's width less its paddings.
    qreal textWidth() const;
    // The start and end (before its newline) of the paragraph that holds `position`.
    std::pair<int, int> paragraphBounds(int position) const;
    // The start and end of the laid-out line that holds `position`.
    std::pair<int, int> lineBounds(int position);
    // Whether the paragraph that holds `position` has been laid out at the current width
    // (and is held in the layout cache): for tests of laying out on demand.
    bool isLaidOut(int position) const;

    // Selects [start, end) with the caret at `end` (which may be before `start`).
    Q_INVOKABLE void select(int start, int end);
    Q_INVOKABLE void deselect();
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void selectWord();
    Q_INVOKABLE void cut();
    Q_INVOKABLE void copy();
    // Pastes the clipboard's plain text in place of the selection, read once from its owner,
    // unless the text would grow past pasteLimit() (then nothing changes and the notice shows)
    // or the owner does not answer (nothing changes, within about a second).
    Q_INVOKABLE void paste();
    // Whether the view is editable and the clipboard holds text; false, within about a second,
    // when the clipboard's owner does not answer.
    Q_INVOKABLE bool canPaste() const;
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Inserts `text` in place of the selection, as typing it would (one step of the history).
    Q_INVOKABLE void insert(const QString &text);
    // The position nearest to a point of the view (scrolled coordinates, as cursorRectangle).
    Q_INVOKABLE int positionAt(qreal x, qreal y);
    // The caret's rectangle at `position`, in the view's coordinates.
    Q_INVOKABLE QRectF positionToRectangle(int position);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, const QVariant &argument);

signals:
    void modelChanged();
    void noticesChanged();
    void readOnlyChanged();
    void fontChanged();
    void colorChanged();
    void selectionColorChanged();
    void selectedTextColorChanged();
    void caretColorChanged();
    void paddingChanged();
    void contentHeightChanged();
    void contentYChanged();
    void caretMarginChanged();
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();
    void persistentSelectionChanged();
    void preeditTextChanged();
    void cursorRectangleChanged();
    void historyChanged();
    // The text changed: `removed` units at `position` gave way to `inserted` (for assistive
    // technology's text-changed events).
    void textEdited(int position, int removed, int inserted);
    // A right click or a press and hold asks for the selection menu, at `position` of the view.
    void menuRequested(QPointF position);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
    void updatePolish() override;

private:
    bool isRightToLeftAt(int position) const;

    struct Private;
    std::unique_ptr<Private> d;
    friend struct Private;

    QPointer<TextModel> m_model;
    QPointer<NoticeQueue> m_notices;
    bool m_readOnly = false;
    QFont m_font;
    QColor m_color = Qt::white;
    QColor m_selectionColor = QColor(0x80, 0x80, 0xff);
    QColor m_selectedTextColor = Qt::white;
    QColor m_caretColor = Qt::white;
    qreal m_leftPadding = 0;
    qreal m_rightPadding = 0;
    qreal m_topPadding = 0;
    qreal m_bottomPadding = 0;
    qreal m_contentY = 0;
    qreal m_caretMargin = 0;
    int m_cursor = 0;
    int m_anchor = 0;
    bool m_persistentSelection = false;
    QString m_preedit;
};

} // namespace zorvala
