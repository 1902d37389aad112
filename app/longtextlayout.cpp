// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "longtextlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTextDocument>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <utility>

#include "clipboard.h"
#include "liveconversion.h"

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

// A text at least this long leaves the scene graph holding memory for its glyphs after it is
// gone; 512 KiB of prose takes some 200 MiB of vertex buffers.
constexpr int heldGlyphsText = 256 * 1024;

// A text may grow by this many units between two checks of its wrapping: as many more lines at
// most, well within the room between heightLimit and the page height.
constexpr int uncheckedGrowth = 65'536;

bool endsLine(QChar unit)
{
    return unit == u'\n' || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator;
}

} // namespace

LongTextLayout::LongTextLayout(QObject *parent)
    : QObject(parent)
{
}

void LongTextLayout::setEditor(QQuickItem *editor)
{
    if (editor == m_editor)
        return;
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = editor;
    if (m_editor) {
        m_editor->installEventFilter(this);
        stopFollowingClipboardChanges(m_editor);
    }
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

void LongTextLayout::setTextWidth(qreal width)
{
    if (width == m_textWidth)
        return;
    m_textWidth = width;
    m_wrapWidth = width;
    emit textWidthChanged();
    // Only turning the wrapping back on waits for this: the editor has laid out its unwrapped
    // text at the new width already, and wrapped it would not be laid out before.
    if (!m_wraps)
        checkWrapping(width);
}

void LongTextLayout::setNotices(NoticeQueue *notices)
{
    if (notices == m_notices)
        return;
    m_notices = notices;
    emit noticesChanged();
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
        m_document, &QTextDocument::contentsChange, this, &LongTextLayout::onContentsChange);
    for (const char *signal : {SIGNAL(selectionStartChanged()), SIGNAL(selectionEndChanged())})
        m_connections << connect(m_editor, signal, this, SLOT(onSelectionChanged()));
    // The field gives its document a new width whenever it is resized, which also takes the
    // page height back to none; the layout announces a new size early in its next pass, before
    // it lays out the text at that width.
    m_connections << connect(m_document->documentLayout(),
        &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &LongTextLayout::onDocumentSizeChanged);
}

void LongTextLayout::onContentsChange()
{
    followDocumentLength();
    const int length = m_document->characterCount() - 1;
    m_longestLength = std::max(m_longestLength, length);
    if (m_longestLength >= heldGlyphsText && length < m_longestLength / 4) {
        m_longestLength = length;
        // After the edit has been handled everywhere, and once for both panes.
        QMetaObject::invokeMethod(
            this, &LongTextLayout::releaseGraphicsMemory, Qt::QueuedConnection);
    }
}

void LongTextLayout::onSelectionChanged()
{
    // Drawing only where it is visible, the field draws a changed selection again from the
    // first visible line, without taking away what it drew of the lines above the selection
    // before: they would show twice, bolder. Drawing the whole visible part again avoids that.
    // A caret that moves with no selection before or after is drawn apart from the text.
    const bool selects = m_editor->property("selectionStart") != m_editor->property("selectionEnd");
    if (std::exchange(m_hadSelection, selects) || selects) {
        if (m_editor->flags().testFlag(QQuickItem::ItemObservesViewport))
            QMetaObject::invokeMethod(m_editor, "updateWholeDocument");
    }
}

void LongTextLayout::releaseGraphicsMemory()
{
    emit longTextGone();
    QQuickWindow *window = m_editor ? m_editor->window() : nullptr;
    if (!window)
        return;
#ifdef __GLIBC__
    // What the scene graph frees goes back to the system only from the top of the heap, unless
    // asked; it frees it as it draws the next frame.
    connect(
        window, &QQuickWindow::frameSwapped, this, [] { malloc_trim(0); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
#endif
    window->update();
}

void LongTextLayout::onDocumentSizeChanged()
{
    keepPageHeight();
    // Unwrapped, the text is checked at the width it would wrap in: the width the document had
    // when it stopped wrapping, until the editor's next width.
    if (m_wraps)
        m_wrapWidth = m_document->textWidth();
    checkWrapping(m_wrapWidth);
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

void LongTextLayout::checkWrapping(qreal width)
{
    const int length = m_document->characterCount();
    if (width == m_checkedWidth && std::abs(length - m_checkedLength) <= uncheckedGrowth)
        return;
    m_checkedWidth = width;
    m_checkedLength = length;
    prepareAdvances();
    // Even one unit a line, a text this short fits.
    if (length * m_lineHeight <= heightLimit) {
        setWraps(true);
        return;
    }
    setWraps(wrappedHeight(m_document->toRawText(), width) <= heightLimit);
}

void LongTextLayout::setWraps(bool wraps)
{
    if (wraps == m_wraps)
        return;
    m_wraps = wraps;
    emit wrapsChanged();
}

void LongTextLayout::prepareAdvances() const
{
    const QFont font = m_document->defaultFont();
    if (m_lineHeight > 0 && font == m_measuredFont)
        return;
    m_measuredFont = font;
    const QFontMetricsF metrics(font);
    m_widestAdvance = metrics.maxWidth();
    for (size_t unit = 0; unit < m_advances.size(); ++unit) {
        const QChar character(static_cast<char16_t>(unit));
        // Units the font has no glyph for are drawn from another font, or as a box.
        m_advances[unit] = character.isPrint() && metrics.inFont(character)
            ? metrics.horizontalAdvance(character)
            : m_widestAdvance;
    }
    m_advances[u'\t']
        = std::max(m_widestAdvance, m_document->defaultTextOption().tabStopDistance());
    m_lineHeight = std::ceil(std::max(metrics.height(), metrics.lineSpacing()));
}

qreal LongTextLayout::wrappedHeight(QStringView text, qreal width) const
{
    prepareAdvances();
    // Lines wrapped as the layout wraps them, at spaces, or anywhere in a word wider than the
    // line, each a little narrower than the layout's for what shaping and kerning change.
    const qreal usable = std::max<qreal>(width - m_widestAdvance / 4, 1);
    qint64 lines = 0;
    qint64 paragraphLines = 0;
    qint64 paragraphUnits = 0;
    qreal line = 0;
    qreal spaces = 0;
    qreal word = 0;
    const auto placeWord = [&] {
        if (word == 0)
            return;
        if (line > 0 && line + spaces + word <= usable) {
            line += spaces + word;
        } else {
            if (line > 0)
                ++paragraphLines;
            const qint64 pieces = word > usable ? static_cast<qint64>(std::ceil(word / usable)) : 1;
            paragraphLines += pieces - 1;
            line = word - qreal(pieces - 1) * usable;
        }
        spaces = word = 0;
    };
    const auto endParagraph = [&] {
        placeWord();
        // No line holds less than one unit.
        lines += std::min(paragraphLines, paragraphUnits) + 1;
        paragraphLines = paragraphUnits = 0;
        line = spaces = word = 0;
    };
    for (const QChar unit : text) {
        if (endsLine(unit)) {
            endParagraph();
            continue;
        }
        ++paragraphUnits;
        const qreal advance
            = unit.unicode() < m_advances.size() ? m_advances[unit.unicode()] : m_widestAdvance;
        if (unit.isSpace()) {
            placeWord();
            spaces += advance;
        } else {
            word += advance;
        }
    }
    endParagraph();
    return qreal(lines) * m_lineHeight;
}

bool LongTextLayout::fits(QStringView text) const
{
    prepareAdvances();
    if (text.size() * m_lineHeight <= heightLimit)
        return true;
    const qreal width = m_wraps ? m_document->textWidth() : m_wrapWidth;
    return wrappedHeight(text, width) <= heightLimit
        && wrappedHeight(convertLatinText(text), width) <= heightLimit;
}

bool LongTextLayout::admits(const QString &inserted)
{
    if (!m_notices || !m_document || inserted.isEmpty())
        return true;
    const int length = m_document->characterCount() - 1;
    prepareAdvances();
    if ((length + inserted.size() + 1) * m_lineHeight <= heightLimit)
        return true;
    if (fits(m_document->toRawText() + inserted))
        return true;
    m_notices->show(tooLongNotice());
    return false;
}

bool LongTextLayout::editable() const
{
    return m_editor && !m_editor->property("readOnly").toBool();
}

bool LongTextLayout::canPaste() const
{
    if (!editable() || !clipboardOwnerAnswers(QClipboard::Clipboard))
        return false;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void LongTextLayout::paste()
{
    if (!editable())
        return;
    const QString text = clipboardTextToPaste(QClipboard::Clipboard);
    if (text.isNull() || !admits(text))
        return;
    // In place of the selection, as one edit, as the editor's own paste inserts plain text; but
    // from the text read once, where the editor's paste would ask the clipboard's owner again.
    // An input method's commit is exactly such an edit to the editor, with every signal of one.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(m_editor, &commit);
}

bool LongTextLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor || !editable())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // The middle button pastes the primary selection, where the system has one.
        m_refusedPress = static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()
            && (!clipboardOwnerAnswers(QClipboard::Selection)
                || !admits(QGuiApplication::clipboard()->text(QClipboard::Selection)));
        if (m_refusedPress)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (std::exchange(m_refusedPress, false))
            return true;
        break;
    case QEvent::Drop: {
        const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData();
        if (data && data->hasText() && !admits(data->text())) {
            event->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zorvala
