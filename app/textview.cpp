// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textview.h"

#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMatrix4x4>
#include <QMimeData>
#include <QPointer>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGGeometry>
#include <QSGRectangleNode>
#include <QSGTransformNode>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "clipboard.h"
#include "edithistory.h"
#include "panetextnode.h"
#include "storedtext.h"
#include "textlayers.h"
#include "textviewaccessible.h"

namespace zorvala {

namespace {

// In milliseconds. While it is zero or less, blinkInterval() goes by the platform's cursor flash
// time; a positive value is returned as it stands.
int testBlinkInterval = 0;
// Atomic because makeParagraphNode() counts up while the scene graph's nodes are updated, which
// may be on the render thread, and paragraphNodesMade() reads it from the thread that asks.
std::atomic<quint64> paragraphNodeCount = 0;
// In text units. A positive value takes precedence over the limit that pasteLimit() works out from
// the machine's memory.
qsizetype testPasteLimit = 0;

// Plain text as the view inserts it: every kind of line end is a newline.
QString plainInsert(QString text)
{
    // The pair "\r\n" goes first, so that it gives one newline: "a\r\nb\rc" becomes "a\nb\nc".
    // With the lone '\r' replaced first, the pair would turn into two newlines and an empty
    // paragraph would appear. Each replacement keeps or lowers the length, so a text that passed
    // admits() before this still fits after it.
    if (text.contains(u'\r'))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Looked for first: a long text without them is not copied.
    const auto separator = [](QChar unit) {
        return unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator;
    };
    // cbegin() and cend() read without detaching a string that shares its data. begin() below does
    // detach, so it is reached only when there is a separator to replace.
    if (std::any_of(text.cbegin(), text.cend(), separator))
        std::replace_if(text.begin(), text.end(), separator, QChar(u'\n'));
    return text;
}

} // namespace

// The caret: a bar in the caret colour inside an item that clips it. It blinks by moving out
// of its clip and back, which leaves the text's nodes as they are and has the window draw only
// the move.
class TextCaretItem : public QQuickItem {
public:
    // The bar is made in the initialiser list because setWidth() below already calls
    // geometryChange(), which uses m_bar. As a child of this item it is also deleted with it.
    explicit TextCaretItem(QQuickItem *parent)
        : QQuickItem(parent)
        , m_bar(new Bar(this))
    {
        setClip(true);
        setWidth(2);
        m_bar->setWidth(2);
    }

    void setColor(const QColor &color) { m_bar->setColor(color); }
    // Unlit, the bar stands wholly left of the clip: with a width of 2 its x is -3, so it covers
    // -3 to -1. The position is itself the state, which isLit() reads back, so no separate flag
    // can fall out of step with it.
    void setLit(bool lit) { m_bar->setX(lit ? 0 : -width() - 1); }
    bool isLit() const { return m_bar->x() == 0; }

protected:
    // The height that placeCaret() gives this item reaches the bar here, as a child item does not
    // follow its parent's size by itself.
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override
    {
        QQuickItem::geometryChange(newGeometry, oldGeometry);
        m_bar->setHeight(newGeometry.height());
        m_bar->setWidth(newGeometry.width());
    }

private:
    class Bar : public QQuickItem {
    public:
        explicit Bar(QQuickItem *parent)
            : QQuickItem(parent)
        {
            setFlag(ItemHasContents);
        }
        void setColor(const QColor &color)
        {
            if (color == m_color)
                return;
            m_color = color;
            update();
        }

    protected:
        // `old` is null the first time and whenever the scene graph has dropped its nodes; the
        // window then makes a rectangle node that suits its renderer. The scene graph owns what is
        // returned.
        QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
        {
            auto *node = static_cast<QSGRectangleNode *>(old);
            if (!node)
                node = window()->createRectangleNode();
            node->setRect(boundingRect());
            node->setColor(m_color);
            return node;
        }

    private:
        QColor m_color = Qt::white;
    };

    Bar *m_bar;
};

namespace {

// What of the selection falls in a paragraph, in units of its layout: [start, end), and
// whether the newline after it is selected too.
struct ParagraphSelection {
    // The comparison below decides in updateNodes() whether a drawn node can stay. An empty range
    // with `newline` set is a real case: an empty paragraph in the middle of a selection has no
    // units to mark, only its newline.
    int start = 0;
    int end = 0;
    bool newline = false;
    bool operator==(const ParagraphSelection &) const = default;
};

// A visible paragraph's node: its glyphs and selection, placed by its transform.
class ParagraphNode : public QSGTransformNode {
public:
    // Of the layout drawn (LayoutCache::serial), with what was drawn of it.
    std::uint64_t serial = 0;
    ParagraphSelection selection;
    // The layout lines drawn, first to one past the last. The default, {0, 0}, covers no line, so
    // it never counts as enough in linesToDraw().
    std::pair<int, int> lines;
    // Far from any place a paragraph gets, so that the first comparison in updateNodes() differs
    // and the transform is set.
    QPointF at = {-1e9, -1e9};
};

// The view's node: clips to the view and holds the visible paragraphs' nodes, then the mark
// of where a drop would go.
class PaneNode : public QSGClipNode {
public:
    // The clip rectangle's four corners live in a member that the node points to without owning
    // it, so nothing here hands the geometry over for deletion. The node for paragraphs is
    // appended first, which keeps the drop mark, appended later, on top of the text.
    PaneNode()
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 4)
    {
        setGeometry(&m_geometry);
        setIsRectangular(true);
        appendChildNode(paragraphs);
    }
    // Only the map is emptied here. The paragraph nodes are children of `paragraphs` and are
    // deleted with the node tree; deleting them here too is not needed.
    ~PaneNode() override { nodes.clear(); }

    void setRect(const QRectF &rect)
    {
        if (rect == clipRect())
            return;
        QSGGeometry::updateRectGeometry(&m_geometry, rect);
        setClipRect(rect);
        markDirty(DirtyGeometry);
    }
    // Takes the node out of the map but leaves it in the tree. The caller either carries it over
    // into the map of kept nodes or deletes it; what nobody takes is deleted by the
    // clearParagraphs() that ends the update. Null when no node draws that layout.
    ParagraphNode *take(std::uint64_t serial)
    {
        const auto found = nodes.find(serial);
        if (found == nodes.end())
            return nullptr;
        ParagraphNode *node = found->second;
        nodes.erase(found);
        return node;
    }
    // Deleting a scene graph node also removes it from its parent, so `paragraphs` needs no
    // separate call for each child.
    void clearParagraphs()
    {
        for (const auto &[serial, node] : nodes)
            delete node;
        nodes.clear();
    }
    // A null rectangle means that no drag is over the view, and the mark goes. A rectangle from
    // caretRect() is 2 wide and so is not null, even where the line's height would be small.
    void setDrop(const QRectF &rect, const QColor &color, QQuickWindow *window)
    {
        if (rect.isNull() || !window) {
            delete m_drop;
            m_drop = nullptr;
            return;
        }
        if (!m_drop) {
            m_drop = window->createRectangleNode();
            appendChildNode(m_drop);
        }
        m_drop->setRect(rect);
        m_drop->setColor(color);
    }

    QSGNode *paragraphs = new QSGNode;
    // The nodes by the serial of the layout they draw, not by paragraph number: an edit above
    // shifts the numbers, while the serial lets an unchanged paragraph find its node again. The
    // map does not own the nodes, the tree does.
    std::unordered_map<std::uint64_t, ParagraphNode *> nodes;
    PaneTextNode::Colors colors;

private:
    QSGGeometry m_geometry;
    QSGRectangleNode *m_drop = nullptr;
};

} // namespace

// The view's state and workings. A change of the model comes in through the changed() handler in
// setModel(), which has follow() bring the index, heights and layouts up to date and asks for a
// polish. updatePolish() then lays out what shows and places the caret, and updateNodes() turns
// the finished layouts into nodes. That last step must find everything ready, because it runs
// while the GUI thread waits and lays out nothing.
struct TextView::Private {
    explicit Private(TextView *view)
        : q(view)
    {
    }

    TextView *q;
    // The index, the heights and the layouts share one numbering of paragraphs. An edit that
    // changes the number of paragraphs has to reach all three, as follow() sees to, or a height or
    // a layout would be looked up for the wrong paragraph.
    ParagraphIndex paragraphs;
    HeightTree heights;
    LayoutCache layouts;
    EditHistory history;
    TextCaretItem *caret = nullptr;
    QTimer blink;
    // The model's textRevision() that the index was last brought up to. If the model is exactly
    // one ahead, the edit it reports leads from the known text to the new one; if it is further
    // ahead, that edit alone is not enough and everything is built again.
    quint64 revision = 0;
    // The width and the font the heights were found for.
    qreal laidOutWidth = -1;
    QFont laidOutFont;
    qreal lineHeight = 1;
    qreal averageAdvance = 1;
    // Set when the width, the font, a side padding or the whole text changed. While it is set, the
    // heights and the cached layouts are stale. Setting it is cheap, and the work waits for the
    // first use: layoutOf(), contentHeight(), revealCaret() and updatePolish() check it and call
    // estimateAll().
    bool needsEstimates = true;
    // The view's own change of its model is under way.
    bool writing = false;
    // The primary selection this view last offered, at which units of which text: an erase of
    // just those units keeps them for its undo in the same memory.
    QPointer<StoredTextMimeData> primary;
    quint64 primaryRevision = 0;
    qsizetype primaryStart = -1;
    // Where the caret goes on the lines above and below (the x it had when it last moved
    // along its line), or negative for the caret's own x.
    qreal wantedX = -1;
    // The preedit's caret, in units from the preedit's start, and its formats.
    int preeditCursor = 0;
    bool preeditCursorVisible = true;
    QList<QTextLayout::FormatRange> preeditFormats;
    // The paragraph whose layout holds the preedit, or -1 for none. toLayout(), fromLayout() and
    // sourceOf() go by it, so it has to follow the caret when an edit moves that into another
    // paragraph.
    int preeditParagraph = -1;
    // The values last announced, compared at the end of each polish so that the signals go out
    // only for a real change. No content height is negative, so the first polish announces one.
    qreal emittedContentHeight = -1;
    QRectF emittedCursorRectangle;

    // The mouse.
    enum class Unit { Characters, Words, Paragraphs };
    // The left button is down and its moves extend the selection. A long press, the start of a
    // drag and a lost grab clear it before the release.
    bool pressed = false;
    Unit unit = Unit::Characters;
    // The word or paragraph first selected by a double or triple click, kept while dragging.
    int unitStart = 0;
    int unitEnd = 0;
    QPointF pressPoint;
    QPointF mousePoint;
    ulong doubleClickTime = 0;
    QPointF doubleClickPoint;
    bool mayDragSelection = false;
    bool draggingSelection = false;
    // The dragged selection was dropped in the view itself, which has moved it already.
    bool droppedInside = false;
    QTimer autoScroll;
    QTimer pressAndHold;
    bool heldForMenu = false;
    // The text position under a drag from anywhere, or -1 while none is over the view, which also
    // hides the mark.
    int dropPosition = -1;
    // Where a drop would go, found as the drag moves: the nodes may be made on another
    // thread, which lays out nothing.
    QRectF dropRect;

    // Asking for the whole text closes the gap in the model's string, which moves the units after
    // it. Code that runs for each key or each frame reads through units() or the model's at()
    // instead.
    const QString &text() const
    {
        static const QString none;
        return q->m_model ? q->m_model->text() : none;
    }
    qsizetype length() const { return q->m_model ? q->m_model->size() : 0; }
    // A part of the text, read without making the whole text one string (see TextModel).
    QStringView units(qsizetype start, qsizetype length) const
    {
        return q->m_model ? q->m_model->units(start, length) : QStringView();
    }

    // As the toolkit's document lays out a paragraph: in the direction of its first strong
    // character, and aligned to the side it starts from.
    QTextOption textOption(int paragraph) const
    {
        const bool rightToLeft = isRightToLeft(paragraph);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        return option;
    }

    // At least one pixel. Before the item has a size, or when the paddings are wider than it, the
    // text width is zero or negative, and estimate() divides by this value.
    qreal wrapWidth() const { return std::max<qreal>(q->textWidth(), 1); }

    void measureFont()
    {
        // The height of a line as the layout makes it, for the paragraphs not laid out yet.
        QTextLayout line(QStringLiteral("x"), q->m_font);
        // A single letter laid out with the view's font gives the height that real lines will
        // have. The lower bounds on both results keep an odd font from yielding zero: estimates
        // need a positive advance, and each paragraph has to take up some height for paragraphAt()
        // to tell them apart.
        line.beginLayout();
        QTextLine only = line.createLine();
        only.setLineWidth(1000);
        line.endLayout();
        lineHeight = std::max<qreal>(only.height(), 1);
        averageAdvance = std::max<qreal>(QFontMetricsF(q->m_font).averageCharWidth(), 0.5);
    }

    // Guesses the wrapped height from the length alone. With an average advance of 10, a wrap
    // width of 600 and a line height of 24, 200 units give 2000 / 600, rounded up to 4 lines, so
    // 96. An empty paragraph still counts one line.
    qreal estimate(qsizetype units) const
    {
        const qreal lines = std::ceil(qreal(units) * averageAdvance / wrapWidth());
        return lineHeight * std::max<qreal>(lines, 1);
    }

    // Reads the lengths from the paragraph index, so the index has to know the new text before
    // this is called. A negative count gives an empty list.
    std::vector<qreal> estimates(int first, int count) const
    {
        std::vector<qreal> heights(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            heights[std::size_t(i)] = estimate(paragraphs.length(first + i));
        return heights;
    }

    // All heights estimated again, for a new width or font, keeping the line at the top.
    void estimateAll()
    {
        // The place at the top is remembered as a paragraph and a fraction of its height, because
        // both its top and its height are about to change. A paragraph that starts at 300 and is
        // 100 high, scrolled to 350, gives 0.5; if it then starts at 420 and is 160 high, the view
        // goes to 420 + 80 = 500, plus the top padding.
        const qreal scrolled = q->m_contentY - q->m_topPadding;
        int top = 0;
        qreal within = 0;
        if (heights.count() > 0) {
            top = heights.paragraphAt(scrolled);
            const qreal into = scrolled - heights.top(top);
            within = std::clamp<qreal>(into / std::max<qreal>(heights.height(top), 1), 0, 1);
        }
        layouts.clear();
        measureFont();
        laidOutWidth = q->textWidth();
        laidOutFont = q->m_font;
        heights.reset(estimates(0, paragraphs.count()));
        // Cleared before layoutOf() below, which calls this method again for as long as the flag
        // is set.
        needsEstimates = false;
        if (q->m_contentY > 0 && top < heights.count()) {
            layoutOf(top);
            q->m_contentY = heights.top(top) + within * heights.height(top) + q->m_topPadding;
        }
    }

    // Where a unit of a paragraph stands in its layout, which holds the preedit too.
    int toLayout(int paragraph, int offset) const
    {
        // Units before the caret keep their place and those from the caret on stand after the
        // preedit. With the caret at 5 and a preedit of 3 units, offset 4 stays 4 and offset 5
        // becomes 8.
        if (paragraph != preeditParagraph || q->m_preedit.isEmpty())
            return offset;
        const int at = q->m_cursor - int(paragraphs.start(paragraph));
        return offset < at ? offset : offset + int(q->m_preedit.size());
    }
    int fromLayout(int paragraph, int position) const
    {
        // The reverse of toLayout(). Places inside the preedit have no unit of the text, so they
        // fall back to the caret: with the caret at 5 and 3 preedit units, layout positions 5 to 8
        // all give 5, and 9 gives 6.
        if (paragraph != preeditParagraph || q->m_preedit.isEmpty())
            return position;
        const int at = q->m_cursor - int(paragraphs.start(paragraph));
        if (position <= at)
            return position;
        return std::max(at, position - int(q->m_preedit.size()));
    }

    // What a paragraph's layout lays out: its units and the preedit, if it shows in it.
    ParagraphLayout::Source sourceOf(int paragraph) const
    {
        const qsizetype start = paragraphs.start(paragraph);
        ParagraphLayout::Source source;
        source.units = units(start, paragraphs.length(paragraph)).toString();
        if (paragraph == preeditParagraph && !q->m_preedit.isEmpty()) {
            const int at = q->m_cursor - int(start);
            source.preeditAt = at;
            source.preedit = q->m_preedit;
            source.formats = preeditFormats;
            // An input method that sends no formats still has its composition told apart from the
            // text, by an underline over the whole preedit. Format ranges count in layout
            // positions, where the preedit begins at the caret's offset in the paragraph.
            if (source.formats.isEmpty()) {
                QTextLayout::FormatRange underline;
                underline.start = at;
                underline.length = int(q->m_preedit.size());
                underline.format.setFontUnderline(true);
                source.formats << underline;
            }
        }
        return source;
    }

    // A paragraph's layout, laid out now if it is not, or laid out again where its text or
    // its preedit changed.
    ParagraphLayout *layoutOf(int paragraph)
    {
        // The cache owns the layout that is returned, so a caller should ask again after anything
        // that may drop it, such as outdate() or estimateAll(). Calling this can also change the
        // heights below the paragraph, so tops read earlier may no longer hold.
        if (needsEstimates)
            estimateAll();
        ParagraphLayout *layout = layouts.find(paragraph);
        if (layout && !layout->isOutdated())
            return layout;
        // The direction is found afresh, since an edit may have changed the first strong
        // character. A layout is updated in place only if its direction still holds; otherwise the
        // alignment and the order of all its lines differ, and a new one is made with the new
        // option.
        const QTextOption option = textOption(paragraph);
        if (layout && layout->textOption().textDirection() == option.textDirection()) {
            // Out of the cache and back, which counts its units anew.
            std::unique_ptr<ParagraphLayout> outdated = layouts.take(paragraph);
            outdated->update(sourceOf(paragraph));
            layout = layouts.insert(paragraph, std::move(outdated));
        } else {
            auto made = std::make_unique<ParagraphLayout>(q->m_font, option, wrapWidth());
            made->layOut(sourceOf(paragraph));
            layout = layouts.insert(paragraph, std::move(made));
        }
        // The real height replaces the estimate, and the tops of later paragraphs move with it. An
        // empty paragraph is kept at one line's height at least, so that the caret has room in it
        // and a click can reach it.
        heights.setHeight(paragraph, std::max(layout->height(), lineHeight));
        return layout;
    }

    // A paragraph's layout no longer shows its text or preedit: a long one is laid out again
    // where they changed when next used, a short one anew.
    void outdate(int paragraph)
    {
        ParagraphLayout *layout = layouts.find(paragraph);
        if (layout && layout->pieces().size() > 1)
            layout->setOutdated();
        else
            layouts.remove(paragraph);
    }

    // The view's y of a paragraph's top, scrolled.
    qreal viewTop(int paragraph) const
    {
        return q->m_topPadding + heights.top(paragraph) - q->m_contentY;
    }

    QRectF caretRect(int position)
    {
        if (!q->m_model)
            return QRectF(q->m_leftPadding, q->m_topPadding - q->m_contentY, 2, lineHeight);
        position = std::clamp(position, 0, int(length()));
        // The order matters here: layoutOf() may change the paragraph's height, so viewTop() is
        // asked after it. Heights further up may still be estimates, which is why the same
        // position can give another rectangle after a later layout.
        const int paragraph = paragraphs.paragraphAt(position);
        ParagraphLayout *layout = layoutOf(paragraph);
        // For the caret's own position toLayout() gives the place after the whole preedit, which
        // is right for the text that follows but not for the caret. While a preedit shows, its own
        // cursor decides instead, counted from where the preedit starts.
        int at = toLayout(paragraph, position - int(paragraphs.start(paragraph)));
        // The caret within the preedit, which starts where the caret is.
        if (paragraph == preeditParagraph && !q->m_preedit.isEmpty() && position == q->m_cursor)
            at = position - int(paragraphs.start(paragraph)) + preeditCursor;
        const ParagraphLayout::Line line = layout->lineForTextPosition(at);
        const qreal x = line.cursorToX(at);
        return QRectF(q->m_leftPadding + x, viewTop(paragraph) + line.y(), 2, line.height());
    }

    // The position at a point of the view.
    int positionAt(QPointF point)
    {
        if (!q->m_model)
            return 0;
        const qreal y = point.y() + q->m_contentY - q->m_topPadding;
        if (y < 0)
            return 0;
        int paragraph = heights.paragraphAt(y);
        // The point was matched against a height that may be an estimate. If a paragraph starting
        // at 100 was taken to be 48 high and turns out to be 24, a point at y 130 lies past its
        // end at 124, and the loop goes on to the next paragraph, laying that out in turn.
        ParagraphLayout *layout = layoutOf(paragraph);
        // Laid out, the paragraph may have grown past the point or fallen short of it.
        while (y >= heights.top(paragraph) + heights.height(paragraph)
            && paragraph + 1 < paragraphs.count()) {
            layout = layoutOf(++paragraph);
        }
        const ParagraphLayout::Line line = layout->lineAtY(y - heights.top(paragraph));
        const int at = line.xToCursor(point.x() - q->m_leftPadding);
        return int(paragraphs.start(paragraph)) + fromLayout(paragraph, at);
    }

    // Follows a change of the text in the paragraph index, the heights and the layouts.
    void follow(const TextEdit &edit)
    {
        // With estimates due, the heights and layouts will be built anew in any case, so only the
        // index has to be right. estimateAll() later takes the paragraphs from it.
        if (needsEstimates) {
            paragraphs.reset(text());
            return;
        }
        // The model already holds the new text while the index still describes the old one. The
        // span is therefore asked for before apply(), which needs the units of just that stretch
        // to find the paragraphs the edit made, so the rest of the text is not read.
        const ParagraphIndex::Span span
            = paragraphs.spanOf(edit.position, edit.removed, edit.inserted);
        const ParagraphChange change = paragraphs.apply(units(span.start, span.end - span.start),
            span.start, edit.position, edit.removed, edit.inserted);
        // A long paragraph edited inside is laid out again only where the edit moves lines.
        std::unique_ptr<ParagraphLayout> kept;
        // One paragraph became one paragraph, so no newline came or went. Its layout is taken out
        // before layouts.apply() gets the change, and kept if it is made of two pieces or more; a
        // smaller one is cheap to make again.
        if (change.removed == 1 && change.inserted == 1) {
            kept = layouts.take(change.first);
            if (kept && kept->pieces().size() < 2)
                kept.reset();
        }
        layouts.apply(change);
        heights.replace(change.first, change.removed, estimates(change.first, change.inserted));
        if (kept) {
            // The kept layout's last height is a better guess than the estimate just written by
            // heights.replace(), so it goes in after that call. Marked outdated, the layout is
            // updated by layoutOf() when the paragraph is next needed.
            kept->setOutdated();
            heights.setHeight(change.first, kept->height());
            layouts.insert(change.first, std::move(kept));
        }
    }

    void resetText()
    {
        // For a change whose edit is not known, or for another model. The index is built at once
        // because positions are looked up in it straight away; heights wait for the next
        // estimateAll().
        paragraphs.reset(text());
        needsEstimates = true;
        layouts.clear();
    }

    // The model's selection, with the composing region of the preedit.
    TextRange composing() const
    {
        if (q->m_preedit.isEmpty())
            return {};
        // The preedit is shown by the view but is not part of the model's text. The range
        // therefore starts at the caret and may reach past the end of the text the model holds.
        return {q->m_cursor, q->m_cursor + int(q->m_preedit.size())};
    }

    void writeSelection()
    {
        if (!q->m_model)
            return;
        // The model calls back into the changed() handler before setSelection() returns. The flag
        // tells the handler that the view itself is writing, so that it does not take the change
        // for someone else's and drop the preedit.
        writing = true;
        q->m_model->setSelection({q->m_anchor, q->m_cursor}, composing());
        writing = false;
    }

    // One edit of the text, made by the view: recorded in the history, written to the model.
    // The inserted text becomes the model's own where it replaces the whole text (no copy).
    void edit(qsizetype position, qsizetype removed, QString inserted, EditStep::Kind kind,
        int caretAfter = -1)
    {
        if (!q->m_model)
            return;
        // Out-of-range values are clamped first, so that the step recorded in the history and the
        // call to the model describe the same units. An edit that neither removes nor inserts
        // anything ends here.
        position = std::clamp<qsizetype>(position, 0, length());
        removed = std::clamp<qsizetype>(removed, 0, length() - position);
        if (removed == 0 && inserted.isEmpty())
            return;
        const int caret = caretAfter >= 0 ? caretAfter : int(position + inserted.size());
        // Made before replace() runs, because the removed units are read from the model's text,
        // which is about to lose them, and because `inserted` is moved away further down. The view
        // from units() holds only until the model is asked for its text again, so nothing that
        // does so may come in between.
        const EditStep step{position, units(position, removed), inserted,
            {q->m_anchor, q->m_cursor}, {caret, caret}, kind};
        if (step.removed == step.inserted)
            return;
        if (!q->m_readOnly) {
            // The offered selection counts as the removed units only if it is still alive, starts
            // where the edit does, has the same length and was taken from the text at its present
            // revision. `primary` turns null by itself when the clipboard deletes the data; a text
            // changed since then could hold other units at the same place.
            const bool offered = primary && primaryStart == position
                && primaryRevision == q->m_model->textRevision()
                && primary->stored().size() == removed;
            history.record(step, offered ? &primary->stored() : nullptr);
        }
        // The composing region goes with the caret, where the preedit stands after the edit.
        const TextRange composingAfter = q->m_preedit.isEmpty()
            ? TextRange{}
            : TextRange{caret, caret + int(q->m_preedit.size())};
        // The changed() handler runs inside replace(): when it returns, the index, the caret and
        // the anchor already match the new text, which revealCaret() relies on. The flag keeps the
        // handler from clearing the history that has just taken this step.
        writing = true;
        q->m_model->replace(position, removed, std::move(inserted), {caret, caret}, composingAfter);
        writing = false;
        revealCaret();
        q->polish();
        emit q->historyChanged();
    }

    // Ends a composition with its text as it stands, as typed: first the input method's own
    // commit, and the preedit as it shows if that commits nothing.
    void commitPreedit(bool askInputMethod)
    {
        if (q->m_preedit.isEmpty())
            return;
        if (askInputMethod)
            QGuiApplication::inputMethod()->commit();
        // The input method may have answered commit() with an event of its own, which has then
        // already written the text and emptied the preedit. Going on would write it twice.
        if (q->m_preedit.isEmpty())
            return;
        // The preedit is emptied before the edit, so that edit() passes no composing region and
        // position lookups no longer count its units. Its paragraph is marked as outdated first,
        // while its number is still known.
        const QString preedit = std::exchange(q->m_preedit, QString());
        outdate(preeditParagraph);
        preeditParagraph = -1;
        preeditFormats.clear();
        emit q->preeditTextChanged();
        if (canInsert())
            edit(q->m_cursor, 0, preedit, EditStep::Kind::Typing);
        else
            writeSelection();
        // Makes the input method drop its own state of the composition, whose text is now in the
        // model.
        QGuiApplication::inputMethod()->reset();
    }

    void replaceSelection(QString inserted, EditStep::Kind kind)
    {
        // With no selection both ends are the caret and this is a plain insertion; with an empty
        // `inserted` it is a deletion.
        edit(q->selectionStart(), q->selectionEnd() - q->selectionStart(), std::move(inserted),
            kind);
    }

    // Moves the caret (and with `extend` only the caret, the anchor staying) as a user does.
    void moveCaret(int position, bool extend, bool keepWantedX = false)
    {
        position = std::clamp(position, 0, int(length()));
        if (!keepWantedX)
            wantedX = -1;
        history.close();
        // Found before the caret is assigned. Without `extend`, an anchor elsewhere counts as a
        // move even if the caret stays, because a selection then collapses. With `extend` only the
        // caret is looked at, so a caller that has set the anchor itself calls changedSelection()
        // as well.
        const bool moved = position != q->m_cursor || (!extend && q->m_anchor != position);
        q->m_cursor = position;
        if (!extend)
            q->m_anchor = position;
        revealCaret();
        if (moved)
            changedSelection();
    }

    void changedSelection()
    {
        // The model is written first, so that slots on the signals below find it up to date. The
        // view's caret and anchor are already set by then, which means the changed() handler sees
        // no difference and sends no selection signals of its own; they are sent here.
        writeSelection();
        emit q->cursorPositionChanged();
        emit q->selectionChanged();
        restartBlink();
        q->polish();
        q->update();
    }

    void selectionToPrimary()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Kept compactly: the selection of a long text stays on offer after the text has gone.
        if (clipboard->supportsSelection() && q->selectionStart() != q->selectionEnd()) {
            auto *offered = new StoredTextMimeData(
                units(q->selectionStart(), q->selectionEnd() - q->selectionStart()));
            // The clipboard takes ownership and deletes the data when another selection is
            // offered, hence the guarded pointer. Revision and start are noted along with it so
            // that edit() can tell whether an erase removes just these units. An empty selection
            // leaves the last offer standing.
            clipboard->setMimeData(offered, QClipboard::Selection);
            primary = offered;
            primaryRevision = q->m_model ? q->m_model->textRevision() : 0;
            primaryStart = q->selectionStart();
        }
    }

    // The paragraph and the line of a position.
    struct Place {
        int paragraph = 0;
        ParagraphLayout *layout = nullptr;
        ParagraphLayout::Line line;
        // In layout positions, which count the preedit's units. positionIn() turns such a position
        // back into one of the text.
        int offset = 0;
    };
    Place placeOf(int position)
    {
        Place place;
        place.paragraph = paragraphs.paragraphAt(position);
        place.layout = layoutOf(place.paragraph);
        place.offset = toLayout(place.paragraph, position - int(paragraphs.start(place.paragraph)));
        place.line = place.layout->lineForTextPosition(place.offset);
        return place;
    }
    int positionIn(int paragraph, int layoutPosition) const
    {
        return int(paragraphs.start(paragraph)) + fromLayout(paragraph, layoutPosition);
    }

    // One character to the left or the right, as the toolkit's field moves its caret: on in
    // the paragraph's own direction (forward for Right in a left-to-right paragraph, back in a
    // right-to-left one), a whole character with its marks at a time.
    int besideCharacter(int position, bool right)
    {
        const Place place = placeOf(position);
        const bool forward = right != isRightToLeft(place.paragraph);
        const auto mode = QTextLayout::SkipCharacters;
        const int moved = forward ? place.layout->nextCursorPosition(place.offset, mode)
                                  : place.layout->previousCursorPosition(place.offset, mode);
        // An unchanged offset means the edge of the paragraph, and the step then crosses the
        // newline. In "ab\ncd" going forward from 2 gives 3, the start of the second paragraph,
        // and going back from 3 gives 2. At either end of the whole text the position comes back
        // as it was.
        if (moved != place.offset)
            return positionIn(place.paragraph, moved);
        if (forward && place.paragraph + 1 < paragraphs.count())
            return int(paragraphs.start(place.paragraph + 1));
        if (!forward && place.paragraph > 0)
            return int(
                paragraphs.start(place.paragraph - 1) + paragraphs.length(place.paragraph - 1));
        return position;
    }

    bool isRightToLeft(int paragraph) const
    {
        // Unit by unit, where the gap of the model's text may lie: the first strong one is
        // most often the first unit.
        const qsizetype start = paragraphs.start(paragraph);
        const qsizetype end = start + paragraphs.length(paragraph);
        for (qsizetype i = start; i < end; ++i) {
            switch (q->m_model->at(i).direction()) {
            case QChar::DirL:
                return false;
            case QChar::DirR:
            case QChar::DirAL:
                return true;
            default:
                break;
            }
        }
        // An empty paragraph, or one of digits, signs and spaces only, has no strong character and
        // runs left to right.
        return false;
    }

    // A word to the left or the right on the screen.
    int besideWord(int position, bool right)
    {
        const Place place = placeOf(position);
        const bool forward = right != isRightToLeft(place.paragraph);
        const int moved = forward
            ? place.layout->nextCursorPosition(place.offset, QTextLayout::SkipWords)
            : place.layout->previousCursorPosition(place.offset, QTextLayout::SkipWords);
        // A word step stops at the paragraph's edge first; only a step that starts at the edge
        // goes over the newline, and then no further than the neighbouring paragraph's near end.
        if (moved != place.offset)
            return positionIn(place.paragraph, moved);
        if (forward && place.paragraph + 1 < paragraphs.count())
            return int(paragraphs.start(place.paragraph + 1));
        if (!forward && place.paragraph > 0)
            return int(
                paragraphs.start(place.paragraph - 1) + paragraphs.length(place.paragraph - 1));
        return position;
    }

    // The word that holds a position, as a double click selects it.
    std::pair<int, int> wordAt(int position)
    {
        const int paragraph = paragraphs.paragraphAt(position);
        const int start = int(paragraphs.start(paragraph));
        const QString units = this->units(start, paragraphs.length(paragraph)).toString();
        // A paragraph without units has no word, and the empty range keeps the selection at the
        // position.
        if (units.isEmpty())
            return {position, position};
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, units);
        const int offset = std::clamp(position - start, 0, int(units.size()));
        finder.setPosition(offset);
        int from = offset;
        int to = offset;
        // Unless the position is where a word starts, the range begins at the boundary before it.
        // In "one two", position 5 goes back to 4 and on to 7, which gives "two"; position 4 is
        // the start of that word already and gives the same range.
        if (!finder.isAtBoundary()
            || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            from = std::max<int>(int(finder.toPreviousBoundary()), 0);
        finder.setPosition(offset);
        to = int(finder.toNextBoundary());
        // The finder answers -1 when there is no boundary ahead, as at the end of the paragraph;
        // the range then ends with its units.
        if (to < 0)
            to = int(units.size());
        return {start + from, start + to};
    }

    // The line above or below, at the wanted x; the position itself at the first or last line.
    int besideLine(int position, bool down, bool *moved)
    {
        const Place place = placeOf(position);
        // Taken from the caret at the first vertical move and kept through the following ones,
        // since their moveCaret() is told to keep it. Going down from x 200 over a line only 50
        // wide therefore comes back to x 200 on the next long line. Any other caret move resets it
        // to -1.
        if (wantedX < 0)
            wantedX = place.line.cursorToX(place.offset);
        int paragraph = place.paragraph;
        ParagraphLayout *layout = place.layout;
        int lineNumber = place.line.lineNumber() + (down ? 1 : -1);
        // Up from a paragraph's first line leads to the last line of the one above, and down from
        // its last line to the first line of the one below. The neighbour is laid out here,
        // because its line count is not known from an estimate.
        if (lineNumber < 0) {
            if (paragraph == 0) {
                *moved = false;
                return position;
            }
            layout = layoutOf(--paragraph);
            lineNumber = layout->lineCount() - 1;
        } else if (lineNumber >= layout->lineCount()) {
            if (paragraph + 1 >= paragraphs.count()) {
                *moved = false;
                return position;
            }
            layout = layoutOf(++paragraph);
            lineNumber = 0;
        }
        *moved = true;
        return positionIn(paragraph, layout->lineAt(lineNumber).xToCursor(wantedX));
    }

    // The start or the end of the line on the screen, the end before a space the line wrapped at.
    int lineEdge(int position, bool end)
    {
        const Place place = placeOf(position);
        if (!end)
            return positionIn(place.paragraph, place.line.textStart());
        // A line's length includes the space it wrapped at, and the position after that space
        // already belongs to the next line. For "hello world" broken after "hello ", the end is 6,
        // the unit at 5 is a space, and End goes to 5. A paragraph's last line is not shortened,
        // so trailing spaces there stay reachable.
        int at = place.line.textStart() + place.line.textLength();
        const bool last = place.line.lineNumber() == place.layout->lineCount() - 1;
        const qsizetype before = paragraphs.start(place.paragraph) + fromLayoutText(place, at - 1);
        if (!last && at > place.line.textStart() && q->m_model->at(before).isSpace())
            --at;
        return positionIn(place.paragraph, at);
    }
    int fromLayoutText(const Place &place, int layoutPosition) const
    {
        // Kept within the paragraph's units. An empty paragraph gives 0, where there is no unit of
        // its own to read; lineEdge() reads the unit only on a line that is not the paragraph's
        // last, which an empty paragraph does not have.
        return std::clamp(fromLayout(place.paragraph, layoutPosition), 0,
            std::max(0, int(paragraphs.length(place.paragraph)) - 1));
    }

    // The visible paragraphs laid out, and the caret placed.
    void layOutVisible()
    {
        if (!q->m_model)
            return;
        layouts.markFrame();
        // From here the coordinates are those of the text, with 0 at the first paragraph's top.
        // The loop asks for top and height again after each layout: where a paragraph turns out
        // shorter than estimated, more of them fit and are laid out too. updateNodes() draws only
        // paragraphs that have a layout by then.
        const qreal from = q->m_contentY - q->m_topPadding;
        const qreal to = from + q->height();
        int paragraph = heights.paragraphAt(from);
        layoutOf(paragraph);
        while (paragraph + 1 < paragraphs.count()
            && heights.top(paragraph) + heights.height(paragraph) < to)
            layoutOf(++paragraph);
        // The caret's paragraph too, wherever it is, for the caret and the input method.
        layoutOf(paragraphs.paragraphAt(q->m_cursor));
        layouts.trim();
    }

    // Scrolls the caret into view, with its margin, when the view has the keyboard.
    void revealCaret()
    {
        // Without the keyboard focus an edit or a selection made from elsewhere leaves the scroll
        // position alone. Without a width there are no meaningful lines to scroll to.
        if (!q->m_model || !q->hasActiveFocus() || q->width() <= 0)
            return;
        if (needsEstimates)
            estimateAll();
        const int paragraph = paragraphs.paragraphAt(q->m_cursor);
        // The lines a screen above and below the caret get their real heights first, so that
        // the caret lands where the text is then drawn.
        qreal covered = 0;
        for (int p = paragraph; p >= 0 && covered < q->height(); --p) {
            layoutOf(p);
            covered += heights.height(p);
        }
        covered = 0;
        for (int p = paragraph + 1; p < paragraphs.count() && covered < q->height(); ++p) {
            layoutOf(p);
            covered += heights.height(p);
        }
        const QRectF caret = caretRect(q->m_cursor);
        const qreal margin = q->m_caretMargin;
        qreal y = q->m_contentY;
        // Scrolls by just as much as is missing. In a view 400 high with a margin of 20, a caret
        // whose bottom is at 410 moves the view down by 30, and one whose top is at 5 moves it up
        // by 15. setContentY() then keeps the result within the content.
        if (caret.top() - margin < 0)
            y += caret.top() - margin;
        else if (caret.bottom() + margin > q->height())
            y += caret.bottom() + margin - q->height();
        q->setContentY(y);
    }

    void placeCaret()
    {
        if (!caret)
            return;
        // A selection hides the caret, except while a preedit shows, whose cursor still has to be
        // seen unless the input method has hidden it.
        const bool shown = q->hasActiveFocus() && !q->m_readOnly && q->m_model
            && (q->m_anchor == q->m_cursor || !q->m_preedit.isEmpty()) && preeditCursorVisible;
        const QRectF rect = q->m_model ? caretRect(q->m_cursor) : QRectF();
        caret->setVisible(shown && rect.bottom() > 0 && rect.top() < q->height());
        caret->setPosition(QPointF(std::round(rect.x() * 1) / 1, rect.y()));
        caret->setHeight(rect.height());
        const bool blinks = shown && blinkInterval() > 0;
        // The timer is touched only when blinking starts or ends. This runs with each polish, and
        // starting the timer anew each time would keep resetting the blink. The caret is lit
        // first, so that it shows at once when it appears and does not stay dark when blinking
        // stops.
        if (blinks != blink.isActive()) {
            caret->setLit(true);
            if (blinks)
                blink.start(blinkInterval());
            else
                blink.stop();
        }
    }

    void restartBlink()
    {
        if (!caret)
            return;
        // After a move the caret stays lit for a full interval, so that it can be followed while
        // it moves. A timer that does not run is left alone; placeCaret() decides whether it
        // should.
        caret->setLit(true);
        if (blink.isActive())
            blink.start(blinkInterval());
    }

    ParagraphSelection selectionIn(int paragraph) const
    {
        const int start = q->selectionStart();
        const int end = q->selectionEnd();
        if (start == end)
            return {};
        const int from = int(paragraphs.start(paragraph));
        const int to = from + int(paragraphs.length(paragraph));
        // A selection that only touches the paragraph's end is let through, as it may take the
        // newline. For units 10 to 15 and a selection from 12 to 20 the result is 2 to 5 with the
        // newline; if the selection ends at 15, the newline is not part of it.
        if (end < from || start > to)
            return {};
        ParagraphSelection selection;
        selection.start = toLayout(paragraph, std::max(start, from) - from);
        selection.end = toLayout(paragraph, std::min(end, to) - from);
        selection.newline = end > to;
        return selection;
    }

    // The lines of a laid-out paragraph that a node draws: all of them, or for a paragraph
    // taller than a few screens those within a screen of what shows (`from` and `to` in the
    // paragraph's own coordinates).
    static std::pair<int, int> linesToDraw(const ParagraphLayout &layout, qreal from, qreal to,
        qreal screen, std::pair<int, int> drawn)
    {
        // A paragraph whose last line starts less than four screens down is drawn whole, so
        // scrolling through it does not make its node again.
        const int count = layout.lineCount();
        if (count == 0 || layout.lineAt(count - 1).y() < 4 * screen)
            return {0, count};
        // A binary search for the first line whose bottom lies below `y`, which relies on the
        // lines being in order from top to bottom. It gives `count` when all of them end above.
        const auto lineBelow = [&layout, count](qreal y) {
            int low = 0;
            int high = count;
            while (low < high) {
                const int middle = (low + high) / 2;
                const ParagraphLayout::Line line = layout.lineAt(middle);
                if (line.y() + line.height() <= y)
                    low = middle + 1;
                else
                    high = middle;
            }
            return low;
        };
        const int first = lineBelow(from);
        const int last = std::min(lineBelow(to) + 1, count);
        // The lines already drawn stay as long as they cover what shows. With a screen of 800 and
        // 5000 to 5800 showing, the lines from about 4200 to 6600 are drawn, so the node is built
        // again only after most of another screen has been scrolled, not at each step.
        if (drawn.first <= first && last <= drawn.second)
            return drawn;
        return {lineBelow(from - screen), std::min(lineBelow(to + screen) + 1, count)};
    }

    // The scene graph's nodes of the visible paragraphs (on the render thread, the GUI
    // thread waiting): a paragraph's node stays while its layout (the same one of the cache),
    // its selection, its lines drawn and the colours stay, and only moves as the view scrolls.
    PaneNode *updateNodes(PaneNode *root)
    {
        if (!root)
            root = new PaneNode;
        root->setRect(QRectF(0, 0, q->width(), q->height()));
        const PaneTextNode::Colors colors{q->m_color, q->m_selectionColor, q->m_selectedTextColor};
        // The colours are built into the glyph and selection nodes, so a new colour means that all
        // of them are made again.
        if (colors.text != root->colors.text || colors.selection != root->colors.selection
            || colors.selectedText != root->colors.selectedText) {
            root->colors = colors;
            root->clearParagraphs();
        }
        // Nodes still in use move from the root's map into this one. What remains in the root's
        // map after the loop belongs to paragraphs that have scrolled away or have another layout
        // now.
        std::unordered_map<std::uint64_t, ParagraphNode *> kept;
        if (q->m_model && !needsEstimates) {
            const qreal ratio = q->window() ? q->window()->effectiveDevicePixelRatio() : 1;
            const qreal from = q->m_contentY - q->m_topPadding;
            const qreal to = from + q->height();
            int paragraph = heights.paragraphAt(from);
            for (; paragraph < paragraphs.count() && heights.top(paragraph) < to; ++paragraph) {
                // A paragraph without a layout is skipped, as none may be made here;
                // layOutVisible() has to have provided it during the polish.
                const ParagraphLayout *layout = std::as_const(layouts).find(paragraph);
                if (!layout)
                    continue;
                const std::uint64_t serial = layouts.serial(paragraph);
                const qreal top = heights.top(paragraph);
                const ParagraphSelection selection = selectionIn(paragraph);
                ParagraphNode *node = root->take(serial);
                const std::pair<int, int> lines = linesToDraw(*layout, from - top, to - top,
                    q->height(), node ? node->lines : std::pair<int, int>{});
                // A changed selection or another stretch of lines costs only this paragraph's
                // node. The others are found by their serial and at most moved.
                if (node && (node->selection != selection || node->lines != lines)) {
                    delete node;
                    node = nullptr;
                }
                if (!node) {
                    node = makeParagraphNode(*layout, colors, selection, lines);
                    node->serial = serial;
                    root->paragraphs->appendChildNode(node);
                }
                // On whole device pixels, so that the glyphs stay sharp at every scroll.
                const QPointF at(q->m_leftPadding,
                    std::round((q->m_topPadding + top - q->m_contentY) * ratio) / ratio);
                // The place is compared after rounding, so a scroll too small to reach another
                // device pixel changes no matrix. With a ratio of 1.5, a y of 10.3 is 15.45 device
                // pixels, which rounds to 15 and gives 10.
                if (at != node->at) {
                    node->at = at;
                    QMatrix4x4 matrix;
                    matrix.translate(float(at.x()), float(at.y()));
                    node->setMatrix(matrix);
                }
                kept.emplace(serial, node);
            }
        }
        // The leftovers have to be deleted before the map is replaced. In the other order the kept
        // nodes would be the ones deleted at the next clearing, and the leftovers would stay in
        // the tree and go on being drawn.
        root->clearParagraphs();
        root->nodes = std::move(kept);
        root->setDrop(dropPosition >= 0 ? dropRect : QRectF(), q->m_caretColor, q->window());
        return root;
    }

    ParagraphNode *makeParagraphNode(const ParagraphLayout &layout,
        const PaneTextNode::Colors &colors, const ParagraphSelection &selection,
        std::pair<int, int> lines)
    {
        auto *node = new ParagraphNode;
        ++paragraphNodeCount;
        node->selection = selection;
        node->lines = lines;
        const std::vector<ParagraphLayout::Piece> &pieces = layout.pieces();
        // An empty paragraph has no glyphs to draw, but it may still get the mark of a selected
        // newline further down.
        if (layout.size() > 0) {
            // One glyph node for the lines drawn, each piece's at its own top, with the
            // selection in the piece's positions.
            QSGNode *text = nullptr;
            for (const ParagraphLayout::Piece &piece : pieces) {
                const int first = std::max(lines.first, piece.firstLine);
                const int pieceEnd = piece.firstLine + piece.layout->lineCount();
                const int last = std::min(lines.second, pieceEnd);
                if (first >= last)
                    continue;
                // A selection past the end (the newline) reaches the last piece only.
                const int start = std::max(selection.start, piece.start);
                const bool lastPiece = &piece == &pieces.back();
                const int end = lastPiece ? selection.end : std::min(selection.end, piece.end);
                // The selection is cut to the piece and counted from its start: 120 to 180 in a
                // piece that covers 100 to 150, and is not the last, becomes 20 to 50. Where
                // nothing of it falls in the piece, 0 and 0 are passed.
                const bool selected = start < end;
                if (!text)
                    text = PaneTextNode::create(q);
                PaneTextNode::addLines(text, colors, QPointF(0, piece.top), piece.layout.get(),
                    first - piece.firstLine, last - first, selected ? start - piece.start : 0,
                    selected ? end - piece.start : 0);
            }
            if (text)
                node->appendChildNode(text);
        }
        // A selected newline shows as a selected space at the end of the paragraph's last line.
        if (selection.newline && lines.second == layout.lineCount() && lines.second > 0
            && !pieces.empty()) {
            const ParagraphLayout::Piece &piece = pieces.back();
            const QTextLine last = piece.layout->lineAt(piece.layout->lineCount() - 1);
            const qreal space = QFontMetricsF(q->m_font).horizontalAdvance(u' ');
            const QRectF natural = last.naturalTextRect();
            const bool rightToLeft = layout.textOption().textDirection() == Qt::RightToLeft;
            // The mark goes where the text would go on: left of the line in a right-to-left
            // paragraph, right of it otherwise. The natural rectangle is used because it covers
            // the text itself, not the whole wrap width.
            const qreal x = rightToLeft ? natural.left() - space : natural.right();
            QSGRectangleNode *rect = q->window()->createRectangleNode();
            rect->setRect(QRectF(x, piece.top + last.y(), space, last.height()));
            rect->setColor(colors.selection);
            node->appendChildNode(rect);
        }
        return node;
    }

    bool canInsert() const { return q->m_model && !q->m_readOnly; }

    // Whether the text may take `inserted` in place of the selection; if not, says so.
    bool admits(qsizetype inserted)
    {
        // The selection is going to be replaced, so its units do not count: a text of 1000 units
        // with 200 selected and 300 to insert comes to 1100.
        const qsizetype after = length() - (q->selectionEnd() - q->selectionStart()) + inserted;
        if (after <= pasteLimit())
            return true;
        if (q->m_notices)
            q->m_notices->show(tooLongNotice());
        return false;
    }

    void pasteFrom(QClipboard::Mode mode)
    {
        if (!canInsert())
            return;
        QString pasted = clipboardTextToPaste(mode);
        if (pasted.isEmpty() || !admits(pasted.size()))
            return;
        // Closed before and after, so that the paste does not join the typing around it in the
        // history.
        history.close();
        // Moved on, so that the model holds the only copy and a key typed next does not copy it.
        replaceSelection(plainInsert(std::move(pasted)), EditStep::Kind::Other);
        history.close();
    }

    void scrollForDrag()
    {
        // Called on each tick while the pointer is held above or below the view. The speed grows
        // with the distance: 40 pixels below the edge scroll 20 pixels a tick. Once the pointer is
        // back inside, the distance is 0 and the timer stops itself.
        const qreal y = mousePoint.y();
        qreal step = 0;
        if (y < 0)
            step = y;
        else if (y > q->height())
            step = y - q->height();
        if (step == 0) {
            autoScroll.stop();
            return;
        }
        q->setContentY(q->m_contentY + step / 2);
        // The pointer has not moved, but other text lies under it after the scroll, so the
        // selection is extended again from the same point.
        extendTo(mousePoint);
    }

    void extendTo(QPointF point)
    {
        const int position = positionAt(point);
        if (unit == Unit::Characters) {
            moveCaret(position, true);
            return;
        }
        std::pair<int, int> range{position, position};
        if (unit == Unit::Words) {
            range = wordAt(position);
        } else {
            const int paragraph = paragraphs.paragraphAt(position);
            range.first = int(paragraphs.start(paragraph));
            range.second
                = std::min(int(range.first + paragraphs.length(paragraph) + 1), int(length()));
        }
        // The unit first clicked stays selected whichever way the drag goes, so the anchor changes
        // sides. With the word 10 to 15 clicked first, dragging to a word at 2 to 6 puts the
        // anchor at 15 and the caret at 2; dragging to one at 20 to 25 puts the anchor at 10 and
        // the caret at 25.
        if (range.first < unitStart) {
            q->m_anchor = unitEnd;
            moveCaret(range.first, true);
        } else {
            q->m_anchor = unitStart;
            moveCaret(std::max(range.second, unitEnd), true);
        }
    }
};

TextView::TextView(QQuickItem *parent)
    : QQuickItem(parent)
    , d(std::make_unique<Private>(this))
{
    setFlag(ItemAcceptsInputMethod);
    setFlag(ItemAcceptsDrops);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton | Qt::RightButton);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    setCursor(Qt::IBeamCursor);
    setFlag(ItemHasContents);
    m_font.setPixelSize(20);
    d->caret = new TextCaretItem(this);
    d->caret->setVisible(false);
    d->caret->setColor(m_caretColor);
    d->blink.setTimerType(Qt::PreciseTimer);
    connect(&d->blink, &QTimer::timeout, this, [this] { d->caret->setLit(!d->caret->isLit()); });
    d->autoScroll.setInterval(50);
    connect(&d->autoScroll, &QTimer::timeout, this, [this] { d->scrollForDrag(); });
    d->pressAndHold.setSingleShot(true);
    // A long press asks for the menu in place of a selection. `pressed` is cleared, so that moves
    // before the release no longer extend one and the release offers none.
    connect(&d->pressAndHold, &QTimer::timeout, this, [this] {
        d->heldForMenu = true;
        d->pressed = false;
        emit menuRequested(d->pressPoint);
    });
    TextViewAccessible::attach(this);
}

// Defined here because the unique pointer needs the complete Private type to delete it, and the
// header only declares that.
TextView::~TextView() = default;

qsizetype TextView::pasteLimit()
{
    if (testPasteLimit > 0)
        return testPasteLimit;
    // A twenty-fourth of the memory in units of two bytes: the text lives in the model, in
    // the undo history and in the clipboard's copy, and its conversion beside it as often.
    static const qsizetype limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        // If the system does not tell its memory, this is 0 and the lower limit applies. The
        // multiplication is done in 64 bits, as the product does not fit in 32 on common machines.
        const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
        const qint64 minimum = qint64(256) * 1024 * 1024;
        const qint64 maximum = qint64(1024) * 1024 * 1024;
        // The result counts units, not bytes. 16 GiB give about 683 Mi units; 4 GiB would give
        // about 171 Mi and are raised to 256 Mi; 32 GiB would give about 1365 Mi and are held at
        // 1024 Mi, which keeps positions within the range of int.
        return qsizetype(std::clamp(memory / 24, minimum, maximum));
    }();
    return limit;
}

// Zero or a negative value brings the computed limit back.
void TextView::setPasteLimitForTests(qsizetype units)
{
    testPasteLimit = units;
}

void TextView::setBlinkIntervalForTests(int milliseconds)
{
    testBlinkInterval = milliseconds;
}

quint64 TextView::paragraphNodesMade()
{
    return paragraphNodeCount.load();
}

int TextView::blinkInterval()
{
    if (testBlinkInterval > 0)
        return testBlinkInterval;
    // The platform's flash time covers one lit and one dark phase, so each lasts half of it. A
    // platform that wants no blinking reports 0 or less, and placeCaret() then leaves the timer
    // off and the caret lit.
    return QGuiApplication::styleHints()->cursorFlashTime() / 2;
}

void TextView::setModel(TextModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The recorded steps hold positions and units of the former model's text and would damage
    // another one. The offered selection and the preedit belong to that text as well.
    d->history.clear();
    d->primary = nullptr;
    m_preedit.clear();
    d->preeditParagraph = -1;
    if (m_model) {
        d->revision = m_model->textRevision();
        // Runs inside each change of the model, whoever made it. Edits of the view itself come
        // with `writing` set and are recorded already. Others are followed through edit(), if made
        // by replace(), or through previousText(), if the whole value was set; if neither leads
        // from the last known text to this one, everything is reset.
        connect(m_model, &TextModel::changed, this, [this] {
            const TextModel &model = *m_model;
            const bool textChanged = model.textRevision() != d->revision;
            const int length = int(model.size());
            // Before the edit shifts them: a caret that an edit moves has moved.
            const int oldCursor = m_cursor;
            const int oldAnchor = m_anchor;
            if (textChanged) {
                TextEdit edit;
                bool known = false;
                // A listener may change the model again while it is being told of a change. The
                // inner notification then arrives first, two revisions ahead, and its edit does
                // not start from the text known here, so it is not used. When the outer one
                // follows, the revision is already up to date and the text counts as unchanged.
                if (model.textRevision() == d->revision + 1) {
                    if (const TextEdit *made = model.edit()) {
                        edit = *made;
                        known = true;
                        // Someone else's replace() has shifted the text under the recorded steps,
                        // whose positions no longer fit.
                        if (!d->writing)
                            d->history.clear();
                    } else if (const QString *previous = model.previousText()) {
                        // Turns two whole texts into one edit: from "abcd" to "abXd" the common
                        // prefix is 2 and the suffix 1, which gives one unit removed and one
                        // inserted at 2. Only the paragraphs around that have to be followed.
                        const TextDifference difference = differenceOf(*previous, model.text());
                        edit = {difference.prefix,
                            previous->size() - difference.suffix - difference.prefix,
                            length - difference.suffix - difference.prefix};
                        known = true;
                        // A whole value set from outside becomes a step that the user can undo,
                        // unlike an outside replace().
                        if (!d->writing && !m_readOnly) {
                            const int caret = int(edit.position + edit.inserted);
                            d->history.record({edit.position,
                                QStringView(*previous).sliced(edit.position, edit.removed),
                                QStringView(model.text()).sliced(edit.position, edit.inserted),
                                {m_anchor, m_cursor}, {caret, caret}, EditStep::Kind::Other});
                            d->history.close();
                        }
                    }
                }
                d->revision = model.textRevision();
                if (known) {
                    d->follow(edit);
                } else {
                    d->resetText();
                    d->history.clear();
                    edit = {0, 0, length};
                }
                // Positions after the edit move by the difference in length, and those within the
                // removed units go to the end of what was inserted. With 3 units at 5 replaced by
                // 1, position 10 becomes 8, 6 becomes 6 and 4 stays. A caret right where 2 units
                // are inserted at 5 goes on to 7.
                const auto shifted = [&edit](int position) {
                    if (position >= edit.position + edit.removed)
                        return int(position + edit.inserted - edit.removed);
                    if (position >= edit.position)
                        return int(edit.position + edit.inserted);
                    return position;
                };
                m_cursor = shifted(m_cursor);
                m_anchor = shifted(m_anchor);
                // Sent once the index, the caret and the anchor fit the new text, since slots may
                // ask the view about them at once.
                emit textEdited(int(edit.position), int(edit.removed), int(edit.inserted));
                emit this->textChanged();
                emit historyChanged();
            }
            // A valid selection in the model takes precedence over the shifted positions. Without
            // one the caret stays where the edit left it and nothing is selected.
            if (model.selection().isValid()) {
                m_anchor = std::clamp(model.selection().base, 0, length);
                m_cursor = std::clamp(model.selection().extent, 0, length);
            } else {
                m_cursor = std::clamp(m_cursor, 0, length);
                m_anchor = m_cursor;
            }
            // Another writer that leaves no composing region ends the composition, and the preedit
            // is dropped without being inserted. Changes made by the view are left out, because it
            // passes its own composing region where it needs one.
            if (!d->writing && !model.composing().isValid() && !m_preedit.isEmpty()) {
                m_preedit.clear();
                d->outdate(d->preeditParagraph);
                d->preeditParagraph = -1;
                QGuiApplication::inputMethod()->reset();
                emit preeditTextChanged();
            }
            // An edit can put the caret in a paragraph with another number, and the preedit goes
            // with it.
            if (d->preeditParagraph >= 0)
                d->preeditParagraph = d->paragraphs.paragraphAt(m_cursor);
            if (textChanged || oldCursor != m_cursor || oldAnchor != m_anchor) {
                if (oldCursor != m_cursor)
                    emit cursorPositionChanged();
                emit selectionChanged();
                d->restartBlink();
            }
            if (hasActiveFocus())
                d->revealCaret();
            polish();
            update();
        });
        d->resetText();
    } else {
        d->resetText();
    }
    m_cursor = m_anchor = 0;
    if (m_model && m_model->selection().isValid()) {
        m_anchor = std::clamp(m_model->selection().base, 0, length());
        m_cursor = std::clamp(m_model->selection().extent, 0, length());
    }
    polish();
    update();
    emit modelChanged();
    emit textChanged();
    emit selectionChanged();
    emit cursorPositionChanged();
    emit historyChanged();
}

void TextView::setNotices(NoticeQueue *notices)
{
    if (notices == m_notices)
        return;
    m_notices = notices;
    emit noticesChanged();
}

void TextView::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    // The history does not outlive a change of mode in either direction, and edit() records
    // nothing while the view is read-only. Taking the flag away keeps input methods from composing
    // in a text that cannot be edited.
    m_readOnly = readOnly;
    d->history.clear();
    setFlag(ItemAcceptsInputMethod, !readOnly);
    polish();
    emit readOnlyChanged();
    emit historyChanged();
}

void TextView::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    // Only noted here: several properties set one after another then cost one estimate at the next
    // polish.
    d->needsEstimates = true;
    polish();
    update();
    emit fontChanged();
}

void TextView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void TextView::setSelectionColor(const QColor &color)
{
    if (color == m_selectionColor)
        return;
    m_selectionColor = color;
    update();
    emit selectionColorChanged();
}

void TextView::setSelectedTextColor(const QColor &color)
{
    if (color == m_selectedTextColor)
        return;
    m_selectedTextColor = color;
    update();
    emit selectedTextColorChanged();
}

void TextView::setCaretColor(const QColor &color)
{
    if (color == m_caretColor)
        return;
    m_caretColor = color;
    // The caret is an item of its own that repaints itself, so the view's nodes need no update.
    d->caret->setColor(color);
    emit caretColorChanged();
}

namespace {

// Answers whether the value changed, so that the setters do work and signal only then.
bool setPadding(qreal &padding, qreal value)
{
    if (padding == value)
        return false;
    padding = value;
    return true;
}

} // namespace

void TextView::setLeftPadding(qreal padding)
{
    if (setPadding(m_leftPadding, padding)) {
        // A side padding changes the wrap width and with it the line breaks of all paragraphs. The
        // top and bottom paddings do not, so their setters leave the heights as they are and
        // announce a new content height at once.
        d->needsEstimates = true;
        polish();
        update();
        emit paddingChanged();
    }
}

void TextView::setRightPadding(qreal padding)
{
    if (setPadding(m_rightPadding, padding)) {
        d->needsEstimates = true;
        polish();
        update();
        emit paddingChanged();
    }
}

void TextView::setTopPadding(qreal padding)
{
    if (setPadding(m_topPadding, padding)) {
        polish();
        update();
        emit paddingChanged();
        emit contentHeightChanged();
    }
}

void TextView::setBottomPadding(qreal padding)
{
    if (setPadding(m_bottomPadding, padding)) {
        polish();
        update();
        emit paddingChanged();
        emit contentHeightChanged();
    }
}

qreal TextView::textWidth() const
{
    return width() - m_leftPadding - m_rightPadding;
}

qreal TextView::contentHeight() const
{
    // The sum holds real heights for paragraphs that were laid out and estimates for the rest, so
    // it shifts a little as the user scrolls through a long text. updatePolish() announces such
    // shifts.
    if (d->needsEstimates)
        d->estimateAll();
    return m_topPadding + d->heights.total() + m_bottomPadding;
}

void TextView::setContentY(qreal y)
{
    // Content shorter than the view gives 0 as the upper limit and cannot be scrolled. The value
    // is clamped before it is compared, so pushing on at either end signals nothing, and
    // wheelEvent() can tell from that that nothing moved.
    y = std::clamp<qreal>(y, 0, std::max<qreal>(0, contentHeight() - height()));
    if (y == m_contentY)
        return;
    m_contentY = y;
    polish();
    update();
    emit contentYChanged();
    // The caret's rectangle is in the view's coordinates and moves with each scroll, though its
    // position in the text stays.
    emit cursorRectangleChanged();
}

void TextView::setCaretMargin(qreal margin)
{
    if (margin == m_caretMargin)
        return;
    m_caretMargin = margin;
    emit caretMarginChanged();
}

QString TextView::text() const
{
    return d->text();
}

int TextView::length() const
{
    return int(d->length());
}

QString TextView::textRange(int start, int end) const
{
    const int size = length();
    start = std::clamp(start, 0, size);
    // The end is clamped against the start already clamped, so a reversed range gives an empty
    // string.
    end = std::clamp(end, start, size);
    return d->units(start, end - start).toString();
}

void TextView::setCursorPosition(int position)
{
    position = std::clamp(position, 0, length());
    if (position == m_cursor && m_anchor == position)
        return;
    d->moveCaret(position, false);
}

QString TextView::selectedText() const
{
    return textRange(selectionStart(), selectionEnd());
}

void TextView::setPersistentSelection(bool persistent)
{
    if (persistent == m_persistentSelection)
        return;
    m_persistentSelection = persistent;
    emit persistentSelectionChanged();
}

QRectF TextView::cursorRectangle() const
{
    return d->caretRect(m_cursor);
}

bool TextView::canUndo() const
{
    return !m_readOnly && d->history.canUndo();
}

bool TextView::canRedo() const
{
    return !m_readOnly && d->history.canRedo();
}

std::pair<int, int> TextView::paragraphBounds(int position) const
{
    const int paragraph = d->paragraphs.paragraphAt(position);
    const int start = int(d->paragraphs.start(paragraph));
    // The newline after the paragraph is not included; callers that want it add one and limit the
    // result to the length.
    return {start, start + int(d->paragraphs.length(paragraph))};
}

std::pair<int, int> TextView::lineBounds(int position)
{
    position = std::clamp(position, 0, length());
    const Private::Place place = d->placeOf(position);
    // The end includes a space that the line wrapped at, unlike the place where lineEdge() puts
    // the caret.
    return {d->positionIn(place.paragraph, place.line.textStart()),
        d->positionIn(place.paragraph, place.line.textStart() + place.line.textLength())};
}

bool TextView::isLaidOut(int position) const
{
    if (d->needsEstimates)
        return false;
    // An outdated layout that is still in the cache counts as well.
    return d->layouts.find(d->paragraphs.paragraphAt(position)) != nullptr;
}

void TextView::select(int start, int end)
{
    const int size = length();
    // `start` may lie after `end`, which gives a selection with the caret at its front. The anchor
    // is set directly, so moveCaret() sees no move when only the anchor changed;
    // changedSelection() is therefore called in any case.
    m_anchor = std::clamp(start, 0, size);
    d->moveCaret(std::clamp(end, 0, size), true);
    d->changedSelection();
}

void TextView::deselect()
{
    if (m_anchor == m_cursor)
        return;
    m_anchor = m_cursor;
    d->changedSelection();
}

void TextView::selectAll()
{
    // Announced even when all of the text was selected already, backwards: the caret moves
    // to the end.
    m_anchor = 0;
    m_cursor = length();
    d->history.close();
    d->changedSelection();
    d->selectionToPrimary();
}

void TextView::selectWord()
{
    const auto [start, end] = d->wordAt(m_cursor);
    select(start, end);
}

void TextView::cut()
{
    if (m_readOnly || selectionStart() == selectionEnd())
        return;
    copy();
    d->history.close();
    d->replaceSelection(QString(), EditStep::Kind::Other);
    d->history.close();
}

void TextView::copy()
{
    if (selectionStart() != selectionEnd())
        QGuiApplication::clipboard()->setText(selectedText());
}

void TextView::paste()
{
    d->pasteFrom(QClipboard::Clipboard);
}

bool TextView::canPaste() const
{
    // The owner is checked first, so that the clipboard's data is not asked for when its owner
    // does not answer.
    if (!d->canInsert() || !clipboardOwnerAnswers(QClipboard::Clipboard))
        return false;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void TextView::undo()
{
    if (m_readOnly || !m_model)
        return;
    std::optional<EditChange> change = d->history.undo(m_model->text());
    // Without a step there is nothing to write, but what can be undone may have changed with the
    // request, so the signal goes out here too.
    if (!change) {
        emit historyChanged();
        return;
    }
    // Marks the change as the view's own. Otherwise the changed() handler would clear the history
    // that has just handed out this step, and there would be nothing left to redo. The caret comes
    // from the step's own selection, through the model.
    d->writing = true;
    m_model->replace(
        change->position, change->removed, std::move(change->inserted), change->selection, {});
    d->writing = false;
    d->revealCaret();
    polish();
    emit historyChanged();
}

void TextView::redo()
{
    if (m_readOnly || !m_model)
        return;
    std::optional<EditChange> change = d->history.redo(m_model->text());
    if (!change) {
        emit historyChanged();
        return;
    }
    d->writing = true;
    m_model->replace(
        change->position, change->removed, std::move(change->inserted), change->selection, {});
    d->writing = false;
    d->revealCaret();
    polish();
    emit historyChanged();
}

void TextView::insert(const QString &text)
{
    if (!d->canInsert())
        return;
    d->replaceSelection(plainInsert(text), EditStep::Kind::Typing);
}

int TextView::positionAt(qreal x, qreal y)
{
    return d->positionAt(QPointF(x, y));
}

QRectF TextView::positionToRectangle(int position)
{
    return d->caretRect(position);
}

QSGNode *TextView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return d->updateNodes(static_cast<PaneNode *>(old));
}

void TextView::updatePolish()
{
    if (d->needsEstimates)
        d->estimateAll();
    d->layOutVisible();
    // Laid out, the text may have become shorter than the view is scrolled.
    const qreal limit = std::max<qreal>(0, contentHeight() - height());
    // Set directly, as this is already the polish that setContentY() would ask for. The paragraphs
    // that show at the new place may be others, so they are laid out in a second pass before any
    // node is made.
    if (m_contentY > limit) {
        m_contentY = limit;
        d->layOutVisible();
        emit contentYChanged();
    }
    d->placeCaret();
    const qreal content = contentHeight();
    if (content != d->emittedContentHeight) {
        d->emittedContentHeight = content;
        emit contentHeightChanged();
    }
    // Compared with the rectangle last announced rather than with the caret's position: a layout
    // further up can move the caret on the screen without any edit, and the input method's window
    // has to follow it.
    const QRectF caret = d->caretRect(m_cursor);
    if (caret != d->emittedCursorRectangle) {
        d->emittedCursorRectangle = caret;
        emit cursorRectangleChanged();
        if (hasActiveFocus())
            updateInputMethod(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
    }
    update();
}

void TextView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width decides where lines break. A new height changes how many paragraphs show,
    // which the polish sees to.
    if (newGeometry.width() != oldGeometry.width())
        d->needsEstimates = true;
    polish();
    update();
}

void TextView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged || change == ItemVisibleHasChanged)
        polish();
}

void TextView::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    d->restartBlink();
    polish();
    updateInputMethod(Qt::ImQueryAll);
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    // The composition ends with the focus, its text kept as typed.
    d->commitPreedit(false);
    // The selection stays when a menu opens or the window loses focus, as the user will come back
    // to it or act on it. For other reasons it collapses to the caret, unless it was asked to
    // persist.
    if (!m_persistentSelection && m_anchor != m_cursor && event->reason() != Qt::PopupFocusReason
        && event->reason() != Qt::ActiveWindowFocusReason) {
        m_anchor = m_cursor;
        d->changedSelection();
    }
    d->history.close();
    polish();
}

bool TextView::event(QEvent *event)
{
    // Accepting this event makes the toolkit deliver the key to the view as a key press instead of
    // running a shortcut of the window bound to the same key.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence::StandardKey taken[] = {QKeySequence::Copy, QKeySequence::Cut,
            QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo,
            QKeySequence::Delete, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
            QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
            QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument};
        for (const QKeySequence::StandardKey standard : taken) {
            if (key->matches(standard)) {
                key->accept();
                return true;
            }
        }
        // The keypad's modifier is ignored, so that its digits count as typing. Printable keys
        // with Control, Alt or Meta are not claimed here and stay free for shortcuts.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)
            && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            key->accept();
            return true;
        }
    }
    return QQuickItem::event(event);
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    if (!m_model) {
        event->ignore();
        return;
    }
    const bool editable = d->canInsert();
    // Keys that move the caret, and with Shift the caret only.
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    // Matches either form of a movement key and tells through `extend` which it was. `extend` is
    // written only on a match, so an earlier test that failed does not disturb a later one.
    const auto handled
        = [&](QKeySequence::StandardKey move, QKeySequence::StandardKey select, bool *extend) {
              if (event->matches(move)) {
                  *extend = false;
                  return true;
              }
              if (event->matches(select)) {
                  *extend = true;
                  return true;
              }
              return false;
          };
    bool extend = false;
    const int caret = m_cursor;
    if (handled(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, &extend)
        || handled(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, &extend)) {
        const bool right = event->key() == Qt::Key_Right;
        if (!extend && m_anchor != m_cursor) {
            // A selection collapses to its edge on the side of the key.
            const QRectF start = d->caretRect(selectionStart());
            const QRectF end = d->caretRect(selectionEnd());
            // On one line the end is on the right if its x is not smaller, and on different lines
            // the end counts as right. In left-to-right text Right thus goes to the selection's
            // end; in right-to-left text the end lies to the left, and Right goes to its start.
            const bool endIsRight
                = start.y() < end.y() || (start.y() == end.y() && end.x() >= start.x());
            d->moveCaret(right == endIsRight ? selectionEnd() : selectionStart(), false);
        } else {
            d->moveCaret(d->besideCharacter(caret, right), extend);
        }
    } else if (handled(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, &extend)) {
        d->moveCaret(d->besideWord(caret, true), extend);
    } else if (handled(
                   QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, &extend)) {
        d->moveCaret(d->besideWord(caret, false), extend);
    } else if (handled(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, &extend)
        || handled(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, &extend)) {
        const bool down = event->key() == Qt::Key_Down;
        bool moved = false;
        const int position = d->besideLine(caret, down, &moved);
        // On the first or last line there is nowhere to go. Shift+Down then selects to the end of
        // the text, and a plain key collapses a selection at the caret. Otherwise the key is
        // ignored, so that the items around the view may use it.
        if (moved)
            d->moveCaret(position, extend, true);
        else if (extend && down)
            d->moveCaret(length(), true);
        else if (!extend && m_anchor != m_cursor)
            d->moveCaret(caret, false);
        else {
            event->ignore();
            return;
        }
    } else if (handled(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, &extend)) {
        d->moveCaret(d->lineEdge(caret, false), extend);
    } else if (handled(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, &extend)) {
        d->moveCaret(d->lineEdge(caret, true), extend);
    } else if (handled(
                   QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, &extend)) {
        d->moveCaret(paragraphBounds(caret).first, extend);
    } else if (handled(QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, &extend)) {
        d->moveCaret(paragraphBounds(caret).second, extend);
    } else if (handled(QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
                   &extend)) {
        d->moveCaret(0, extend);
    } else if (handled(
                   QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, &extend)) {
        d->moveCaret(length(), extend);
    } else if (handled(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, &extend)
        || handled(QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, &extend)) {
        // One page is the height of the text area without its paddings, and at least one line in a
        // very low view, so that the key still moves something.
        const qreal page
            = std::max<qreal>(height() - m_topPadding - m_bottomPadding, d->lineHeight);
        const bool down = event->key() == Qt::Key_PageDown;
        const QRectF now = d->caretRect(caret);
        if (d->wantedX < 0)
            d->wantedX = now.x() - m_leftPadding;
        const qreal before = m_contentY;
        setContentY(m_contentY + (down ? page : -page));
        const qreal scrolled = m_contentY - before;
        // The caret moves a full page in the text even if the view cannot scroll that far. With a
        // page of 400 and the caret at 100, a full scroll leaves it at 100 on the screen; near the
        // end, where only 150 were scrolled, it goes to 350. Points beyond the text go to its end
        // or its start.
        const qreal y = now.center().y() + (down ? page : -page) - scrolled;
        int position = d->positionAt(QPointF(d->wantedX + m_leftPadding, y));
        if (down && y + m_contentY > contentHeight())
            position = length();
        if (!down && y + m_contentY < 0)
            position = 0;
        d->moveCaret(position, extend, true);
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        if (editable)
            cut();
        else
            copy();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)
        || (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)
        || (event->key() == Qt::Key_Z
            && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))) {
        redo();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (editable) {
            if (m_anchor != m_cursor)
                d->replaceSelection(QString(), EditStep::Kind::Other);
            else {
                // besideWord() takes a side of the screen, while this key deletes backwards in the
                // text. Passing the paragraph's direction gives the left in left-to-right text and
                // the right in right-to-left text, which is backwards in both.
                const int from = d->besideWord(caret, isRightToLeftAt(caret));
                d->edit(std::min(from, caret), std::abs(caret - from), QString(),
                    EditStep::Kind::Other);
            }
        }
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (editable) {
            if (m_anchor != m_cursor)
                d->replaceSelection(QString(), EditStep::Kind::Other);
            else {
                // The opposite side to the one used for deleting to the word's start, and so
                // always forward in the text. The smaller of the two positions is the start of the
                // edit.
                const int to = d->besideWord(caret, !isRightToLeftAt(caret));
                d->edit(
                    std::min(to, caret), std::abs(to - caret), QString(), EditStep::Kind::Other);
            }
        }
    } else if (event->key() == Qt::Key_Backspace
        && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        if (editable) {
            if (m_anchor != m_cursor) {
                d->replaceSelection(QString(), EditStep::Kind::Deleting);
            } else if (caret > 0) {
                // One code point back, a combining mark alone.
                const TextModel &text = *m_model;
                // A character outside the basic plane takes two units, which must go together:
                // with such a character at 0 and the caret at 2, `from` goes from 1 to 0.
                int from = caret - 1;
                if (from > 0 && text.at(from).isLowSurrogate()
                    && text.at(from - 1).isHighSurrogate())
                    --from;
                d->edit(from, caret - from, QString(), EditStep::Kind::Deleting);
            }
        }
    } else if (event->matches(QKeySequence::Delete)) {
        if (editable) {
            if (m_anchor != m_cursor) {
                d->replaceSelection(QString(), EditStep::Kind::Deleting);
            } else if (caret < length()) {
                // The whole character ahead, its marks with it.
                const Private::Place place = d->placeOf(caret);
                // At a paragraph's end the one unit ahead is the newline, and removing it joins
                // the two paragraphs. The layout cannot step over it, so it is asked only when the
                // caret stands before the end. The lower bound in the edit makes sure that at
                // least one unit goes.
                int to = caret + 1;
                if (caret < int(d->paragraphs.start(place.paragraph)
                        + d->paragraphs.length(place.paragraph)))
                    to = d->positionIn(place.paragraph,
                        place.layout->nextCursorPosition(
                            place.offset, QTextLayout::SkipCharacters));
                d->edit(caret, std::max(to, caret + 1) - caret, QString(), EditStep::Kind::Deleting,
                    caret);
            }
        }
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (editable)
            d->replaceSelection(QStringLiteral("\n"), EditStep::Kind::Typing);
        else {
            event->ignore();
            return;
        }
    } else {
        const QString typed = event->text();
        const Qt::KeyboardModifiers modifiers
            = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
        // Control and Alt together are let through because that is how AltGr arrives on some
        // platforms. Control or Alt alone is not typing, and the key is then ignored for others to
        // handle. In a read-only view a printable key is accepted without any effect.
        const bool printable = !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == u'\t')
            && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier
                || modifiers == (Qt::ControlModifier | Qt::AltModifier));
        if (!printable) {
            event->ignore();
            return;
        }
        if (editable)
            d->replaceSelection(typed, EditStep::Kind::Typing);
    }
    // Only a selection extended with the keyboard is offered here; selectAll() has made its own
    // offer already.
    if (m_cursor != caret || m_anchor != m_cursor) {
        if (m_anchor != m_cursor && extend)
            d->selectionToPrimary();
    }
    event->accept();
}

bool TextView::isRightToLeftAt(int position) const
{
    return d->isRightToLeft(d->paragraphs.paragraphAt(position));
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!d->canInsert()) {
        event->ignore();
        return;
    }
    const QString commit = plainInsert(event->commitString());
    // An event that only brings attributes, such as a new cursor within the same preedit, is not
    // input and leaves the selection in place.
    const bool gettingInput = !commit.isEmpty() || event->preeditString() != m_preedit
        || event->replacementLength() > 0;
    const int oldPreeditParagraph = d->preeditParagraph;
    // The preedit changes before the text does, so that the model's composing region follows
    // it in the same change.
    const QString oldPreedit = m_preedit;
    m_preedit = event->preeditString();
    d->preeditCursor = int(m_preedit.size());
    d->preeditCursorVisible = true;
    d->preeditFormats.clear();
    if (gettingInput && (!commit.isEmpty() || event->replacementLength() > 0)) {
        // In place of the selection, then the replacement around the caret.
        int position = selectionStart();
        int removed = selectionEnd() - selectionStart();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            if (removed > 0) {
                d->edit(position, removed, QString(), EditStep::Kind::Typing);
                removed = 0;
            }
            // The replacement is given relative to the caret, which is why a selection is removed
            // first: the caret then stands where the input method expects it. With the caret at
            // 10, a start of -3 and a length of 3, units 7 to 10 give way to the committed text.
            position = std::clamp(m_cursor + event->replacementStart(), 0, length());
            removed = std::clamp(event->replacementLength(), 0, length() - position);
        }
        d->edit(position, removed, commit, EditStep::Kind::Typing);
    } else if (gettingInput && selectionStart() != selectionEnd()) {
        d->edit(
            selectionStart(), selectionEnd() - selectionStart(), QString(), EditStep::Kind::Typing);
    }
    // Looked up after the edits above, which may have moved the caret into another paragraph.
    const int paragraph = d->paragraphs.paragraphAt(m_cursor);
    const int start = int(d->paragraphs.start(paragraph));
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            d->preeditCursor = std::clamp(attribute.start, 0, int(m_preedit.size()));
            d->preeditCursorVisible = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format
                = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) {
                QTextLayout::FormatRange range;
                // The input method counts from the start of the preedit and the layout from the
                // start of the paragraph, so the caret's offset in the paragraph is added.
                range.start = attribute.start + m_cursor - start;
                range.length = attribute.length;
                range.format = format;
                d->preeditFormats << range;
            }
        } else if (attribute.type == QInputMethodEvent::Selection && m_preedit.isEmpty()) {
            // The selection's start counts from the paragraph's start, because the paragraph is
            // what the view reports as the surrounding text. It applies only when no preedit is
            // left, when layout and text positions agree.
            m_anchor = std::clamp(start + attribute.start, 0, length());
            m_cursor = std::clamp(start + attribute.start + attribute.length, 0, length());
        }
    }
    d->preeditParagraph = m_preedit.isEmpty() ? -1 : paragraph;
    if (oldPreeditParagraph >= 0)
        d->outdate(oldPreeditParagraph);
    // Laid out again even if the preedit's text is the same, since its formats may be new.
    d->outdate(paragraph);
    d->writeSelection();
    if (oldPreedit != m_preedit)
        emit preeditTextChanged();
    emit cursorPositionChanged();
    emit selectionChanged();
    d->revealCaret();
    d->restartBlink();
    polish();
    update();
    updateInputMethod(Qt::ImQueryInput);
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return const_cast<TextView *>(this)->inputMethodQuery(query, QVariant());
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query, const QVariant &argument)
{
    // The paragraph stands for the whole text towards the input method, so that a query on a long
    // text copies only a part. Cursor and anchor positions are therefore relative to the
    // paragraph's start, except for the absolute position.
    const auto [paragraphStart, paragraphEnd] = paragraphBounds(m_cursor);
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly && m_model;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        return d->caretRect(m_cursor);
    case Qt::ImAnchorRectangle:
        return d->caretRect(m_anchor);
    case Qt::ImFont:
        return m_font;
    case Qt::ImCursorPosition: {
        const QPointF point = argument.toPointF();
        // With a point as argument the question is which position lies there, and not where the
        // caret is.
        if (!point.isNull())
            return d->positionAt(point) - paragraphStart;
        return m_cursor - paragraphStart;
    }
    case Qt::ImAnchorPosition:
        // The anchor may lie in another paragraph; it is then reported at the nearer edge of this
        // one.
        return std::clamp(m_anchor - paragraphStart, 0, paragraphEnd - paragraphStart);
    case Qt::ImAbsolutePosition:
        return m_cursor;
    case Qt::ImSurroundingText:
        return textRange(paragraphStart, paragraphEnd);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImTextBeforeCursor:
        return textRange(std::max(paragraphStart, m_cursor - 1024), m_cursor);
    case Qt::ImTextAfterCursor:
        return textRange(m_cursor, std::min(paragraphEnd, m_cursor + 1024));
    case Qt::ImReadOnly:
        return m_readOnly;
    default:
        return QQuickItem::inputMethodQuery(query);
    }
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    if (!m_model) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    d->heldForMenu = false;
    // Accepted without doing anything, so that the release comes to this item, which then asks for
    // the menu. The middle button below works the same way and pastes on release.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!hasActiveFocus())
        forceActiveFocus(Qt::MouseFocusReason);
    // Comes before the point is turned into a position, because the committed text can move what
    // lies under the pointer.
    d->commitPreedit(true);
    d->pressed = true;
    d->pressPoint = d->mousePoint = point;
    d->pressAndHold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    const int position = d->positionAt(point);
    // The toolkit reports no triple click, so a press soon after a double click and close to it
    // counts as one.
    const bool tripleClick = event->timestamp()
            < d->doubleClickTime + ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval())
        && (point - d->doubleClickPoint).manhattanLength()
            < QGuiApplication::styleHints()->startDragDistance();
    if (tripleClick) {
        const auto [start, end] = paragraphBounds(position);
        d->unit = Private::Unit::Paragraphs;
        d->unitStart = start;
        d->unitEnd = std::min(end + 1, length());
        m_anchor = d->unitStart;
        d->moveCaret(d->unitEnd, true);
        d->changedSelection();
        // Forgets the double click, so that one more press is an ordinary one again.
        d->doubleClickTime = 0;
    } else if (event->modifiers() & Qt::ShiftModifier) {
        d->unit = Private::Unit::Characters;
        d->moveCaret(position, true);
    } else if (selectionStart() != selectionEnd() && position >= selectionStart()
        && position < selectionEnd()) {
        // Perhaps the start of a drag of the selection; a release without it places the caret.
        d->mayDragSelection = true;
    } else {
        d->unit = Private::Unit::Characters;
        d->moveCaret(position, false);
    }
    event->accept();
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    d->mousePoint = point;
    // A pointer that has moved this far is selecting or dragging, and the long press no longer
    // applies.
    if ((point - d->pressPoint).manhattanLength()
        >= QGuiApplication::styleHints()->startDragDistance())
        d->pressAndHold.stop();
    if (!d->pressed)
        return;
    if (d->mayDragSelection) {
        if ((point - d->pressPoint).manhattanLength()
            < QGuiApplication::styleHints()->startDragDistance())
            return;
        d->mayDragSelection = false;
        d->pressed = false;
        d->pressAndHold.stop();
        // Kept now, because exec() runs its own event loop until the drop: the view's selection
        // may be another one when it returns. dropEvent() of this same view runs within that loop
        // and reads draggingSelection, which is why the flags are set before.
        const int start = selectionStart();
        const int end = selectionEnd();
        auto *data = new QMimeData;
        data->setText(selectedText());
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        d->draggingSelection = true;
        d->droppedInside = false;
        const Qt::DropAction action = drag->exec(
            m_readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        d->draggingSelection = false;
        // Moved elsewhere, the text leaves; moved within the view, the drop has moved it.
        if (action == Qt::MoveAction && !m_readOnly && !std::exchange(d->droppedInside, false)) {
            // The units that were dragged are selected again before they are removed, in case the
            // selection changed during the drag.
            select(start, end);
            d->replaceSelection(QString(), EditStep::Kind::Other);
        }
        return;
    }
    d->extendTo(point);
    if (point.y() < 0 || point.y() > height()) {
        if (!d->autoScroll.isActive())
            d->autoScroll.start();
    } else {
        d->autoScroll.stop();
    }
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    d->pressAndHold.stop();
    d->autoScroll.stop();
    if (event->button() == Qt::RightButton) {
        emit menuRequested(event->position());
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        if (d->canInsert() && QGuiApplication::clipboard()->supportsSelection()) {
            if (!hasActiveFocus())
                forceActiveFocus(Qt::MouseFocusReason);
            // Collapses any selection first, so that the paste goes in at the pointer and replaces
            // nothing.
            d->moveCaret(d->positionAt(event->position()), false);
            d->pasteFrom(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    if (d->mayDragSelection) {
        // The press fell on the selection but no drag came of it, so the click now does what the
        // press held back.
        d->mayDragSelection = false;
        d->moveCaret(d->positionAt(event->position()), false);
    }
    if (d->pressed) {
        d->pressed = false;
        d->selectionToPrimary();
    }
    event->accept();
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_model) {
        event->ignore();
        return;
    }
    d->commitPreedit(true);
    const auto [start, end] = d->wordAt(d->positionAt(event->position()));
    d->unit = Private::Unit::Words;
    d->unitStart = start;
    d->unitEnd = end;
    d->mayDragSelection = false;
    d->pressed = true;
    m_anchor = start;
    d->moveCaret(end, true);
    d->changedSelection();
    // Noted for mousePressEvent(), which takes a press shortly after and close by as the third
    // click.
    d->doubleClickTime = event->timestamp();
    d->doubleClickPoint = event->position();
    d->selectionToPrimary();
    event->accept();
}

void TextView::mouseUngrabEvent()
{
    // The grab was taken away and no release will follow, so what a release would have ended is
    // ended here.
    d->pressed = false;
    d->mayDragSelection = false;
    d->autoScroll.stop();
    d->pressAndHold.stop();
}

void TextView::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    const qreal step = !pixels.isNull() ? qreal(pixels.y())
                                        : qreal(event->angleDelta().y()) / 120
            * QGuiApplication::styleHints()->wheelScrollLines() * d->lineHeight;
    const qreal before = m_contentY;
    setContentY(m_contentY - step);
    // Left unaccepted at either end of the text, so that a scrollable item around the view can
    // take over.
    event->setAccepted(m_contentY != before);
}

void TextView::hoverMoveEvent(QHoverEvent *event)
{
    QQuickItem::hoverMoveEvent(event);
}

void TextView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!d->canInsert() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    d->dropPosition = d->positionAt(event->position());
    d->dropRect = d->caretRect(d->dropPosition);
    update();
}

void TextView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!d->canInsert() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    d->dropPosition = d->positionAt(event->position());
    d->dropRect = d->caretRect(d->dropPosition);
    // Dropping a selection onto itself would change nothing, so the drag shows that it is not
    // taken there.
    if (d->draggingSelection && d->dropPosition >= selectionStart()
        && d->dropPosition <= selectionEnd())
        event->ignore();
    else
        event->acceptProposedAction();
    update();
}

void TextView::dragLeaveEvent(QDragLeaveEvent *event)
{
    d->dropPosition = -1;
    update();
    event->accept();
}

void TextView::dropEvent(QDropEvent *event)
{
    const int position = d->positionAt(event->position());
    d->dropPosition = -1;
    update();
    if (!d->canInsert() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const QString dropped = plainInsert(event->mimeData()->text());
    if (d->draggingSelection) {
        // The selection moves within the view: one step out, one step in.
        const int start = selectionStart();
        const int end = selectionEnd();
        if (position >= start && position <= end) {
            event->ignore();
            return;
        }
        d->history.close();
        d->edit(start, end - start, QString(), EditStep::Kind::Other, start);
        // The removal has shifted what followed the selection: units 3 to 6 dropped at 10 go in at
        // 7, since three units before that place are gone. A place before the selection stays as
        // it is. The length does not grow overall, so the limit is not checked for a move.
        const int at = position > end ? position - (end - start) : position;
        // Set directly, so that the second step is recorded with the caret at the place of
        // insertion, which is where undoing it puts the caret back.
        m_anchor = m_cursor = at;
        d->edit(at, 0, dropped, EditStep::Kind::Other);
        select(at, at + int(dropped.size()));
        // Read in mouseMoveEvent() once the drag's exec() returns with a move: without it the
        // units would be removed there a second time.
        d->droppedInside = true;
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    if (!d->admits(dropped.size())) {
        event->ignore();
        return;
    }
    if (!hasActiveFocus())
        forceActiveFocus(Qt::MouseFocusReason);
    // The dropped text goes in at the pointer and replaces no selection. The anchor and caret are
    // set first, so that the recorded step starts from there, and the new units are selected
    // afterwards.
    m_anchor = m_cursor = position;
    d->history.close();
    d->edit(position, 0, dropped, EditStep::Kind::Other);
    select(position, position + int(dropped.size()));
    event->acceptProposedAction();
}

} // namespace zorvala
