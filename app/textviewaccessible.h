// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology (a screen reader, switch access, through AT-SPI on Linux) sees of a
// TextView: an editable text (read-only for the right pane) with the name its QML gives it
// (`Accessible.name`), the text and the caret through the text interface, edits through the
// editable-text interface, and events as the text, the caret and the selection change.
//
// Qt Quick's own interface for an item only knows the toolkit's text items; for any other item
// it reads a `text` property whole for every question and has no geometry. This one answers
// from the view and its model, with a cost that follows the question or the edit, never the
// size of the text: boundaries are found in the paragraphs around the offset, an event copies
// only the units that changed, and nothing is done while no assistive technology listens.
#pragma once

#include <QAccessibleObject>
#include <QPointer>

namespace zorvala {

class TextView;

class TextViewAccessible : public QAccessibleObject,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface,
                           public QAccessibleActionInterface {
public:
    explicit TextViewAccessible(TextView *view);

    // Makes `view` known to assistive technology: installs the factory that answers for text
    // views (once per process) and sends the view's text, caret and selection events while
    // one listens. Called by every TextView as it is made.
    static void attach(TextView *view);

    // QAccessibleInterface
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface: edits as typing makes them, one step of the history
    // each; none on a read-only view.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

    // QAccessibleActionInterface: "SetFocus", as Qt Quick gives every focusable item.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    TextView *view() const;
    // The object behind the view's `Accessible` attached properties in QML, if it has one.
    QObject *attached() const;
    bool isReadOnly() const;
    // The text around `offset` that a boundary search needs (see textviewaccessible.cpp).
    struct Window;
    Window windowAround(int offset, int reach) const;
    enum class Side { Before, At, After };
    QString lineText(int offset, Side side, int *startOffset, int *endOffset) const;
    QString paragraphText(int offset, Side side, int *startOffset, int *endOffset) const;
    QString boundedText(int offset, QAccessible::TextBoundaryType boundaryType, Side side,
        int *startOffset, int *endOffset) const;
    void replaceRange(int startOffset, int endOffset, const QString &text);

    mutable QPointer<QObject> m_attached;
};

} // namespace zorvala
