// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textviewaccessible.h"

#include <QFontMetricsF>
#include <QQuickWindow>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "textmodel.h"
#include "textview.h"

namespace zorvala {
namespace {

// How far from the offset a search for a character, a word or a sentence reads in a paragraph
// longer than that: past it, a word or a sentence is cut where the reading stops.
constexpr int boundaryReach = 16384;
// The most units a character box reads: a grapheme longer than that (a letter with dozens of
// combining marks) is boxed in parts.
constexpr int graphemeReach = 32;

// The attached object of QML's `Accessible` (the toolkit's QQuickAccessibleAttached, a child
// of the item it is attached to), if the item has one.
QObject *accessibleAttachedOf(const QObject *item)
{
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

QAccessibleInterface *textViewFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(TextView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<TextView *>(object);
    return view ? new TextViewAccessible(view) : nullptr;
}

// A piece of text as the toolkit's own boundary search (QAccessibleTextInterface's default
// textAtOffset and the others, which read the whole text they are given) sees it.
class TextPiece : public QAccessibleTextInterface {
public:
    explicit TextPiece(QString text)
        : m_text(std::move(text))
    {
    }
    QString text(int startOffset, int endOffset) const override
    {
        return m_text.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(m_text.size()); }

    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = -1;
        return {};
    }

private:
    QString m_text;
};

// Sends a view's text, caret and selection events to assistive technology while one listens:
// the units an edit inserted or removed (read from the model while it reports the change), the
// caret where the toolkit's `Accessible` does not already report it, and the selection.
class TextViewEvents : public QObject {
public:
    explicit TextViewEvents(TextView *view)
        : QObject(view)
        , m_view(view)
    {
        connect(view, &TextView::textEdited, this, &TextViewEvents::edited);
        connect(view, &TextView::selectionChanged, this, &TextViewEvents::selectionChanged);
        connect(view, &TextView::cursorPositionChanged, this, &TextViewEvents::caretMoved);
        connect(view, &TextView::readOnlyChanged, this, &TextViewEvents::readOnlyChanged);
    }

private:
    // The view reports an edit while its model reports the change, so that the model still
    // holds what the edit removed.
    void edited(int position, int removed, int inserted)
    {
        const TextModel *model = m_view->model();
        if (!model || !QAccessible::isActive())
            return;
        QString removedUnits;
        if (removed > 0) {
            if (model->edit() && model->removedText())
                removedUnits = model->removedText()->toString();
            else if (const QString *previous = model->previousText())
                removedUnits = previous->mid(position, removed);
        }
        textChanged(position, removedUnits, model->units(position, inserted).toString());
    }

    void textChanged(int position, const QString &removed, const QString &inserted)
    {
        if (!removed.isEmpty() && !inserted.isEmpty()) {
            QAccessibleTextUpdateEvent event(m_view, position, removed, inserted);
            QAccessible::updateAccessibility(&event);
        } else if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent event(m_view, position, removed);
            QAccessible::updateAccessibility(&event);
        } else if (!inserted.isEmpty()) {
            QAccessibleTextInsertEvent event(m_view, position, inserted);
            QAccessible::updateAccessibility(&event);
        }
    }

    void selectionChanged()
    {
        const bool selects = m_view->selectionStart() != m_view->selectionEnd();
        if (!selects && !std::exchange(m_selected, selects))
            return;
        m_selected = selects;
        if (!QAccessible::isActive())
            return;
        QAccessibleTextSelectionEvent event(
            m_view, m_view->selectionStart(), m_view->selectionEnd());
        event.setCursorPosition(m_view->cursorPosition());
        QAccessible::updateAccessibility(&event);
    }

    // QML's `Accessible`, once attached, reports every change of `cursorPosition` itself.
    void caretMoved()
    {
        if (!QAccessible::isActive() || accessibleAttachedOf(m_view))
            return;
        QAccessibleTextCursorEvent event(m_view, m_view->cursorPosition());
        QAccessible::updateAccessibility(&event);
    }

    void readOnlyChanged()
    {
        if (!QAccessible::isActive())
            return;
        QAccessible::State changed;
        changed.readOnly = true;
        changed.editable = true;
        QAccessibleStateChangeEvent event(m_view, changed);
        QAccessible::updateAccessibility(&event);
    }

    TextView *m_view;
    bool m_selected = false;
};

} // namespace

struct TextViewAccessible::Window {
    int start = 0;
    QString text;
};

TextViewAccessible::TextViewAccessible(TextView *view)
    : QAccessibleObject(view)
{
}

void TextViewAccessible::attach(TextView *view)
{
    // Installing again is harmless (the toolkit keeps one of each), and puts the factory back
    // after an application of an earlier one in the same process has gone.
    QAccessible::installFactory(&textViewFactory);
    new TextViewEvents(view);
}

TextView *TextViewAccessible::view() const
{
    return static_cast<TextView *>(object());
}

QObject *TextViewAccessible::attached() const
{
    if (!m_attached)
        m_attached = accessibleAttachedOf(view());
    return m_attached;
}

bool TextViewAccessible::isReadOnly() const
{
    QObject *accessible = attached();
    return view()->isReadOnly() || (accessible && accessible->property("readOnly").toBool());
}

QWindow *TextViewAccessible::window() const
{
    return view()->window();
}

// The nearest ancestor that assistive technology sees, as Qt Quick finds it for its own items:
// the window in place of its content item.
QAccessibleInterface *TextViewAccessible::parent() const
{
    QQuickWindow *window = view()->window();
    QQuickItem *content = window ? window->contentItem() : nullptr;
    for (QQuickItem *item = view()->parentItem(); item; item = item->parentItem()) {
        if (item == content)
            break;
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item))
            return accessible;
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

QAccessibleInterface *TextViewAccessible::child(int) const
{
    return nullptr;
}

int TextViewAccessible::childCount() const
{
    return 0;
}

int TextViewAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *TextViewAccessible::childAt(int, int) const
{
    return nullptr;
}

QString TextViewAccessible::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name:
        return attached() ? attached()->property("name").toString() : QString();
    case QAccessible::Description:
        return attached() ? attached()->property("description").toString() : QString();
    case QAccessible::Value:
        return view()->text();
    default:
        return {};
    }
}

void TextViewAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type == QAccessible::Value)
        replaceRange(0, characterCount(), text);
}

QRect TextViewAccessible::rect() const
{
    const TextView *item = view();
    if (!item->window() || !item->isVisible())
        return {};
    const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
    return QRectF(topLeft, item->size()).toAlignedRect();
}

QAccessible::Role TextViewAccessible::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State TextViewAccessible::state() const
{
    const TextView *item = view();
    QAccessible::State state;
    state.focusable = true;
    state.focused = item->hasActiveFocus();
    state.readOnly = isReadOnly();
    state.editable = !state.readOnly;
    state.multiLine = true;
    state.selectableText = true;
    const QQuickWindow *window = item->window();
    const QRect box = rect();
    if (!window || !window->isVisible() || !item->isVisible() || qFuzzyIsNull(item->opacity())
        || box.isEmpty())
        state.invisible = true;
    else if (!QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).intersects(box))
        state.offscreen = true;
    return state;
}

void *TextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    switch (type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface *>(this);
    case QAccessible::EditableTextInterface:
        return isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface *>(this);
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface *>(this);
    default:
        return QAccessibleObject::interface_cast(type);
    }
}

void TextViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    if (selectionIndex != 0 || selectionCount() == 0) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = view()->selectionStart();
    *endOffset = view()->selectionEnd();
}

int TextViewAccessible::selectionCount() const
{
    return view()->selectionStart() != view()->selectionEnd() ? 1 : 0;
}

void TextViewAccessible::addSelection(int startOffset, int endOffset)
{
    // One selection at most: a new one takes the place of the old.
    setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->deselect();
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int length = characterCount();
    view()->select(std::clamp(startOffset, 0, length), std::clamp(endOffset, 0, length));
}

int TextViewAccessible::cursorPosition() const
{
    return view()->cursorPosition();
}

void TextViewAccessible::setCursorPosition(int position)
{
    view()->setCursorPosition(std::clamp(position, 0, characterCount()));
}

QString TextViewAccessible::text(int startOffset, int endOffset) const
{
    if (endOffset < 0)
        endOffset = characterCount();
    return view()->textRange(startOffset, endOffset);
}

int TextViewAccessible::characterCount() const
{
    return view()->length();
}

// The paragraphs around `offset` that a boundary search reads: from the one that holds the
// unit `reach` units before it (at least the one before the offset, where the item before
// begins) to the one after the paragraph that holds the unit `reach` units after it (where the
// item after ends), with the newlines between them, and no further than boundaryReach on
// either side.
TextViewAccessible::Window TextViewAccessible::windowAround(int offset, int reach) const
{
    TextView *item = view();
    const int length = item->length();
    int start = item->paragraphBounds(std::max(offset - 1 - reach, 0)).first;
    int end = item->paragraphBounds(std::min(offset + reach, length)).second;
    if (end < length)
        end = item->paragraphBounds(end + 1).second;
    end = std::min(end + 1, length);
    start = std::max(start, offset - boundaryReach);
    end = std::min(end, offset + boundaryReach);
    return {start, item->textRange(start, end)};
}

namespace {

// The item of `text` at `offset`: from the last boundary at or before it that starts or ends an
// item (or the start) to the next one that does (or the end). What the toolkit's search over a
// whole text finds (QAccessibleTextInterface::textAtOffset), which never returns where no such
// boundary lies before the offset.
std::pair<int, int> itemAt(const QString &text, int offset, QTextBoundaryFinder::BoundaryType type)
{
    const auto itemEdge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    while (finder.position() > 0 && !(finder.boundaryReasons() & itemEdge))
        finder.toPreviousBoundary();
    const int start = std::max(int(finder.position()), 0);
    qsizetype next = -1;
    do
        next = finder.toNextBoundary();
    while (next >= 0 && next < text.size() && !(finder.boundaryReasons() & itemEdge));
    return {start, next < 0 ? int(text.size()) : int(next)};
}

// Whether a boundary that starts or ends an item lies at `position` of `text`.
bool isItemEdge(const QString &text, int position, QTextBoundaryFinder::BoundaryType type)
{
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(position);
    return finder.boundaryReasons()
        & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType boundaryType)
{
    switch (boundaryType) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

} // namespace

QString TextViewAccessible::boundedText(int offset, QAccessible::TextBoundaryType boundaryType,
    Side side, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    const int length = characterCount();
    if (offset == -1)
        offset = length;
    if (offset < 0 || offset > length)
        return {};
    switch (boundaryType) {
    case QAccessible::LineBoundary:
        return lineText(offset, side, startOffset, endOffset);
    case QAccessible::ParagraphBoundary:
        return paragraphText(offset, side, startOffset, endOffset);
    case QAccessible::NoBoundary:
        if (side != Side::At)
            return {};
        *startOffset = 0;
        *endOffset = length;
        return view()->text();
    default:
        break;
    }
    // Nothing starts at the end of the text.
    if (side == Side::At && offset == length)
        return {};
    // The search reads the paragraphs around the offset, and reads further while what it
    // found runs into the edge of what it read, or it found nothing before or after: past a
    // blank paragraph, or one of symbols only, up to boundaryReach away.
    const QTextBoundaryFinder::BoundaryType type = finderType(boundaryType);
    for (int reach = 0;; reach = std::max(64, reach * 4)) {
        const Window window = windowAround(offset, reach);
        const int windowEnd = window.start + int(window.text.size());
        const int local = offset - window.start;
        int start = -1;
        int end = -1;
        if (side == Side::At) {
            std::tie(start, end) = itemAt(window.text, local, type);
        } else {
            const TextPiece piece(window.text);
            if (side == Side::Before)
                piece.QAccessibleTextInterface::textBeforeOffset(local, boundaryType, &start, &end);
            else
                piece.QAccessibleTextInterface::textAfterOffset(local, boundaryType, &start, &end);
        }
        const bool found = start >= 0 && end >= 0;
        const bool cut = found
            && ((window.start > 0 && start == 0 && !isItemEdge(window.text, 0, type))
                || (windowEnd < length && end == int(window.text.size())
                    && !isItemEdge(window.text, end, type)));
        const bool readAll = window.start <= std::max(0, offset - boundaryReach)
            && windowEnd >= std::min(length, offset + boundaryReach);
        if ((found && !cut) || readAll) {
            if (!found)
                return {};
            *startOffset = window.start + start;
            *endOffset = window.start + end;
            return window.text.mid(start, end - start);
        }
    }
}

// Lines as the view lays them out (a wrapped paragraph has several), without the newline
// that ends a paragraph, as the toolkit's text field gave them.
QString TextViewAccessible::lineText(int offset, Side side, int *startOffset, int *endOffset) const
{
    TextView *item = view();
    const int length = item->length();
    auto [start, end] = item->lineBounds(offset);
    if (side == Side::Before) {
        if (start <= 0)
            return {};
        std::tie(start, end) = item->lineBounds(start - 1);
    } else if (side == Side::After) {
        if (end >= length)
            return {};
        const bool endsParagraph = item->textRange(end, end + 1) == QLatin1String("\n");
        std::tie(start, end) = item->lineBounds(endsParagraph ? end + 1 : end);
    }
    *startOffset = start;
    *endOffset = end;
    return item->textRange(start, end);
}

// Paragraphs without the newline that ends them, as the toolkit's text field gave them.
QString TextViewAccessible::paragraphText(
    int offset, Side side, int *startOffset, int *endOffset) const
{
    TextView *item = view();
    const int length = item->length();
    auto [start, end] = item->paragraphBounds(offset);
    if (side == Side::Before) {
        if (start <= 0)
            return {};
        std::tie(start, end) = item->paragraphBounds(start - 1);
    } else if (side == Side::After) {
        if (end >= length)
            return {};
        std::tie(start, end) = item->paragraphBounds(end + 1);
    }
    *startOffset = start;
    *endOffset = end;
    return item->textRange(start, end);
}

QString TextViewAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return boundedText(offset, boundaryType, Side::Before, startOffset, endOffset);
}

QString TextViewAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return boundedText(offset, boundaryType, Side::At, startOffset, endOffset);
}

QString TextViewAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return boundedText(offset, boundaryType, Side::After, startOffset, endOffset);
}

// The box of the character at `offset` on the screen: from the caret before it to the caret
// after it on the same line (either way round, for right-to-left text), or as wide as the
// character where the line wraps after it; at the end of the text, the caret's box.
QRect TextViewAccessible::characterRect(int offset) const
{
    TextView *item = view();
    const int length = item->length();
    if (offset < 0 || offset > length)
        return {};
    const QRectF here = item->positionToRectangle(offset);
    QRectF box(here.x(), here.y(), 0, here.height());
    if (offset < length) {
        // The character is the grapheme that starts here (with its combining marks), or the
        // rest of the one the offset falls in.
        const QString units = item->textRange(offset, offset + graphemeReach);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, units);
        const int next = offset + std::max(int(graphemes.toNextBoundary()), 1);
        const QRectF there = item->positionToRectangle(next);
        if (qFuzzyCompare(there.y() + 1, here.y() + 1)) {
            box.setLeft(std::min(here.x(), there.x()));
            box.setWidth(std::abs(there.x() - here.x()));
        } else if (units[0] != QLatin1Char('\n')) {
            box.setWidth(QFontMetricsF(item->font()).horizontalAdvance(units.left(next - offset)));
        }
    }
    return QRectF(item->mapToGlobal(box.topLeft()), box.size()).toAlignedRect();
}

int TextViewAccessible::offsetAtPoint(const QPoint &point) const
{
    TextView *item = view();
    const QPointF local = item->mapFromGlobal(QPointF(point));
    if (!item->contains(local))
        return -1;
    return item->positionAt(local.x(), local.y());
}

// Scrolls the view so that the start of the range shows, and as much of the rest as fits.
void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    TextView *item = view();
    const int length = item->length();
    startIndex = std::clamp(startIndex, 0, length);
    endIndex = std::clamp(endIndex, startIndex, length);
    const qreal top = item->topPadding();
    const qreal bottom = item->height() - item->bottomPadding();
    const QRectF start = item->positionToRectangle(startIndex);
    const QRectF end = item->positionToRectangle(endIndex);
    qreal shift = 0;
    if (end.bottom() > bottom)
        shift = end.bottom() - bottom;
    if (start.top() - shift < top)
        shift = start.top() - top;
    if (shift != 0)
        item->setContentY(item->contentY() + shift);
}

// One run without attributes: the panes' text has a single font and colour.
QString TextViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int length = characterCount();
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = length;
    return {};
}

void TextViewAccessible::replaceRange(int startOffset, int endOffset, const QString &text)
{
    if (isReadOnly())
        return;
    const int length = characterCount();
    if (endOffset < 0)
        endOffset = length;
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, startOffset, length);
    view()->select(startOffset, endOffset);
    view()->insert(text);
}

void TextViewAccessible::deleteText(int startOffset, int endOffset)
{
    replaceRange(startOffset, endOffset, QString());
}

void TextViewAccessible::insertText(int offset, const QString &text)
{
    replaceRange(offset, offset, text);
}

void TextViewAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    replaceRange(startOffset, endOffset, text);
}

QStringList TextViewAccessible::actionNames() const
{
    return {setFocusAction()};
}

void TextViewAccessible::doAction(const QString &actionName)
{
    if (actionName == setFocusAction())
        view()->forceActiveFocus(Qt::OtherFocusReason);
}

QStringList TextViewAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

} // namespace zorvala
