// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The panes' text view on its own, in a window of its own: its layers against a plain
// recount, its layout against the toolkit's document laid out whole, its keys against the
// toolkit's cursor, and the mouse, the history, the paste bound and input methods.
#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <vector>

#include "liveconversion.h"
#include "noticequeue.h"
#include "testmain.h"
#include "textlayers.h"
#include "textmodel.h"
#include "textview.h"

using namespace zorvala;

namespace {

// The same padding is set on all four sides, so the tests turn a document point into a view point
// by adding it to both coordinates. In a view 400 wide it takes 10 from each side and leaves 380,
// the width that most of the layout rows use.
constexpr qreal padding = 10;

// A view of a model in a window of its own, with the panes' paddings and the keyboard.
struct ViewInWindow {
    // The order of the steps matters: the model has its text before the view gets the model,
    // `beforeShown` runs while no frame has been drawn yet, and the keyboard focus comes after the
    // window shows. When the constructor returns, the view has had its chance to draw once.
    explicit ViewInWindow(const QString &text, QSize size = QSize(400, 300),
        const std::function<void(TextView &)> &beforeShown = {})
    {
        window.resize(size);
        // The window's content item is the view's parent and owns it, so the plain pointer kept
        // here is not deleted by hand.
        view = new TextView(window.contentItem());
        view->setSize(QSizeF(size));
        view->setLeftPadding(padding);
        view->setRightPadding(padding);
        view->setTopPadding(padding);
        view->setBottomPadding(padding);
        view->setNotices(&notices);
        model.setText(text);
        view->setModel(&model);
        // The default argument is an empty std::function, and calling an empty one throws, hence
        // the test first.
        if (beforeShown)
            beforeShown(*view);
        window.show();
        view->forceActiveFocus();
        settle();
    }
    void settle()
    {
        // The spy is connected before the frame is asked for, so a frame swapped right away is
        // counted too. The wait lasts at most 2000 ms and the test goes on either way; what was or
        // was not drawn shows in the checks that follow.
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        window.update();
        frame.wait(2000);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window, key, modifiers);
    }
    void type(const QString &text)
    {
        // Each unit goes through toLatin1(), which gives 0 for a character outside Latin-1. Texts
        // in other scripts therefore go in through the view's insert() and not through here.
        for (const QChar unit : text)
            QTest::keyClick(&window, unit.toLatin1());
    }
    // A point of the view in the window's coordinates.
    QPoint at(QPointF point) const { return view->mapToScene(point).toPoint(); }

    QQuickWindow window;
    TextModel model;
    NoticeQueue notices;
    TextView *view = nullptr;
};

// The toolkit's document of the same text, laid out whole as the toolkit's field lays it out,
// in the view's font and at its text width.
std::unique_ptr<QTextDocument> documentLike(const TextView &view)
{
    auto document = std::make_unique<QTextDocument>();
    // A document has a margin of its own by default. Without it the document's coordinates begin
    // at the first line's corner, as those of viewCaret() do once the paddings are taken off.
    document->setDocumentMargin(0);
    document->setDefaultFont(view.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setPlainText(view.text());
    document->setTextWidth(view.textWidth());
    // The size is asked for what it causes, and its value is dropped: working it out makes the
    // layout go through the whole text before the tests read lines and blocks from it.
    document->documentLayout()->documentSize();
    return document;
}

// Where the document puts the caret at `position`, in its own coordinates.
QRectF documentCaret(QTextDocument &document, int position)
{
    // A block's layout counts from the block's own start. In "ab\ncd", position 4 lies in the
    // block that starts at 3, so its offset there is 1.
    const QTextBlock block = document.findBlock(position);
    const QTextLayout *layout = block.layout();
    const int offset = position - block.position();
    QTextLine line = layout->lineForTextPosition(offset);
    // Where the layout names no line for the offset, the caret is put on the paragraph's last
    // line. differenceFromWhole() settles the same case the same way, so the references agree with
    // one another.
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    const QPointF top = document.documentLayout()->blockBoundingRect(block).topLeft();
    return QRectF(top.x() + line.cursorToX(offset), top.y() + line.y(), 1, line.height());
}

// The view's caret at `position` in the same coordinates: unscrolled, without the paddings.
QRectF viewCaret(TextView &view, int position)
{
    // The view answers in its own coordinates, which scroll. With contentY 30 and a top padding of
    // 10, a caret drawn at y 45 stands at 45 + 30 - 10 = 65 in the document. Nothing is added to x
    // but the padding's removal, since the text wraps and scrolls downwards alone.
    const QRectF rect = view.positionToRectangle(position);
    return QRectF(rect.x() - view.leftPadding(), rect.y() + view.contentY() - view.topPadding(), 1,
        rect.height());
}

// A message: `pattern` with its %1, %2... replaced by the figures, in order.
template <typename... Figures> QString described(const char *pattern, Figures... figures)
{
    // Each arg() fills the lowest-numbered marker still left, wherever it stands, so the figures
    // follow the markers' numbers and not their places: in "line %1 (%5+%6, %7 wide) at x %2" the
    // second figure is the x. A text figure that itself held a marker such as %3 would be filled
    // by a later figure.
    QString text = QString::fromUtf8(pattern);
    ((text = text.arg(figures)), ...);
    return text;
}

// The texts the layout is checked on.
void addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("left to right") << QStringLiteral(
        "The quick brown fox jumps over the lazy dog, again and again and again.\nSecond line");
    QTest::newRow("right to left") << QStringLiteral(
        "שלום עולם זה טקסט ארוך מספיק כדי להישבר לשורות רבות בחלון הצר הזה\nمرحبا بالعالم");
    QTest::newRow("mixed") << QStringLiteral(
        "privet שלום mir 2024 عالم \"sem'ya\" and more words to wrap around the edge");
    // The marks are units of their own, so some positions fall between a letter and its accent. A
    // caret set there shows whether the view and the toolkit treat such a position alike.
    QTest::newRow("combining marks") << QStringLiteral(
        "e\u0301te\u0301 cafe\u0301 na\u0303o i\u0308 o\u0302\u0323 a long enough line to wrap");
    QTest::newRow("tabs") << QStringLiteral("a\tbb\tccc\tdddd\te\n\tindented\t\tline");
    // With no space to break at, the wrapping has to fall back on breaking between any two
    // characters, which the option's "OrAnywhere" allows.
    QTest::newRow("a line longer than the pane") << QString(300, u'x');
    // Five paragraphs, of which the four around "three" are empty: an empty line still has a
    // height and a caret, and the last one begins at the very end of the text.
    QTest::newRow("empty paragraphs") << QStringLiteral("\n\nthree\n\n");
}

// A paragraph of about `units` units: words of `words` drawn at random (seeded), with a comma or
// a full stop now and then, no newline.
QString paragraphOf(const QStringList &words, int units, quint32 seed)
{
    // A fixed seed gives the same words on each run, so a failing row fails again in the same
    // place.
    QRandomGenerator random(seed);
    QString text;
    // The size is tested before a word is added, so the text ends up at least `units` long and
    // runs over by less than one word with its separator.
    while (text.size() < units) {
        text += words[random.bounded(int(words.size()))];
        // Of the twelve values drawn, 0 gives a comma, 1 a full stop and the other ten a bare
        // space. All three separators end in a space, so the text ends in one as well, and a piece
        // appended to it starts a new word.
        const int after = random.bounded(12);
        text += after == 0 ? QStringLiteral(", ")
            : after == 1   ? QStringLiteral(". ")
                           : QStringLiteral(" ");
    }
    return text;
}

QStringList wordsOf(const char *text)
{
    // Only the space splits, so a word may hold a tab: "a\tbb" stays whole, and that is how tabs
    // get into the paragraphs built from these words.
    return QString::fromUtf8(text).split(u' ');
}

// The font and the wrapping of the panes' paragraphs.
QFont paneFont()
{
    QFont font;
    // A size in pixels does not depend on the screen's resolution, as one in points would.
    font.setPixelSize(20);
    return font;
}

QTextOption optionFor(Qt::LayoutDirection direction)
{
    // The direction is stated and not left to be found from the text, and the alignment goes with
    // it. The whole layout and the one in pieces are given the same option, so a difference
    // between them cannot come from here.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    return option;
}

// One QTextLayout of a whole paragraph, laid out as the view lays out a short one.
std::unique_ptr<QTextLayout> wholeLayout(const ParagraphLayout::Source &source, const QFont &font,
    const QTextOption &option, qreal width)
{
    auto layout = std::make_unique<QTextLayout>(source.units, font);
    layout->setTextOption(option);
    // Without the cache a layout drops most of what it worked out once endLayout() is called, and
    // the thousands of caret and move queries that follow would shape the text again and again.
    layout->setCacheEnabled(true);
    if (!source.preedit.isEmpty()) {
        // The preedit takes up positions of the layout though it is not in the text: with 4 units
        // shown at position 10, the text's position 12 is the layout's 16. Callers that compare
        // with the view have to add that length themselves.
        layout->setPreeditArea(source.preeditAt, source.preedit);
        layout->setFormats(source.formats);
    }
    qreal y = 0;
    layout->beginLayout();
    // createLine() gives an invalid line once the text is used up. Even an empty text yields one
    // line first, so lineCount() is at least 1 and the fallback to the last line has a line to
    // take.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The width comes first, since it decides which characters the line holds and thereby its
        // height. The height is read only after that, to place the next line.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// Where a paragraph's layout differs from one QTextLayout of the whole paragraph: its lines,
// and at the positions [from, to) and every `step`th elsewhere, the line, the caret's x and
// the moves by character and by word; empty where it does not.
QString differenceFromWhole(const ParagraphLayout &layout, const QTextLayout &whole, qreal width,
    int from = 0, int to = -1, int step = 1)
{
    // The counts are compared before anything else because the loop below asks both layouts for
    // line i. An early return here gives one clear message instead of a difference in every later
    // line.
    if (layout.lineCount() != whole.lineCount())
        return described("%1 lines, the whole %2", layout.lineCount(), whole.lineCount());
    for (int i = 0; i < whole.lineCount(); ++i) {
        const ParagraphLayout::Line line = layout.lineAt(i);
        const QTextLine expected = whole.lineAt(i);
        // Starts, lengths, tops and heights are compared exactly, with no tolerance: a layout in
        // pieces has to give the very numbers that one layout gives, not close ones.
        if (line.textStart() != expected.textStart() || line.textLength() != expected.textLength()
            || line.y() != expected.y() || line.height() != expected.height())
            return described("line %1 holds %2+%3 at %4, the whole %5+%6 at %7", i,
                line.textStart(), line.textLength(), line.y(), expected.textStart(),
                expected.textLength(), expected.y());
        if (line.lineNumber() != i)
            return described("line %1 numbered %2", i, line.lineNumber());
        // The points lie beyond both edges, on the left one, inside the line and just within the
        // right one. For a width of 380 they are -5, 0, about 126.7, 190, 379 and 385, so clamping
        // to the line's ends is tested along with plain hits.
        for (const qreal x : {qreal(-5), qreal(0), width / 3, width / 2, width - 1, width + 5}) {
            if (line.xToCursor(x) != expected.xToCursor(x, QTextLine::CursorBetweenCharacters))
                return described("line %1 (%5+%6, %7 wide) at x %2: %3, the whole %4", i, x,
                    line.xToCursor(x), expected.xToCursor(x, QTextLine::CursorBetweenCharacters),
                    expected.textStart(), expected.textLength(), expected.naturalTextWidth());
        }
        // The middle of the line is probed, as its top and bottom are borders shared with a
        // neighbour.
        if (layout.lineAtY(expected.y() + expected.height() / 2).lineNumber() != i)
            return described("line %1 not found at its y", i);
    }
    // The layouts count the preedit among their positions, so it is added to the text's length.
    // The loop runs up to and including this size: the caret can stand after the last character.
    const int size = int(whole.text().size() + whole.preeditAreaText().size());
    if (to < 0)
        to = size;
    for (int position = 0; position <= size; ++position) {
        // Positions from `from` up to `to` are all checked, the others only at multiples of
        // `step`. With from 700, to 1700 and step 11, position 701 is checked, 1701 is not and
        // 1705 is. A negative `from` does no harm, since positions start at 0; the defaults check
        // every position.
        if ((position < from || position >= to) && position % step != 0)
            continue;
        QTextLine expected = whole.lineForTextPosition(position);
        if (!expected.isValid())
            expected = whole.lineAt(whole.lineCount() - 1);
        const ParagraphLayout::Line line = layout.lineForTextPosition(position);
        if (line.lineNumber() != expected.lineNumber()
            || line.cursorToX(position) != expected.cursorToX(position))
            return described("at %1: line %2 x %3, the whole line %4 x %5", position,
                line.lineNumber(), line.cursorToX(position), expected.lineNumber(),
                expected.cursorToX(position));
        // Character moves show whether a cluster, such as a letter with its accent, stays whole at
        // a piece's edge; word moves show whether a word or a run of spaces that touches the edge
        // is still seen as one.
        for (const auto mode : {QTextLayout::SkipCharacters, QTextLayout::SkipWords}) {
            if (layout.nextCursorPosition(position, mode)
                    != whole.nextCursorPosition(position, mode)
                || layout.previousCursorPosition(position, mode)
                    != whole.previousCursorPosition(position, mode))
                return described("moves from %1 (mode %2): %3 and %4, the whole %5 and %6",
                    position, int(mode), layout.nextCursorPosition(position, mode),
                    layout.previousCursorPosition(position, mode),
                    whole.nextCursorPosition(position, mode),
                    whole.previousCursorPosition(position, mode));
        }
    }
    return {};
}

// The paragraphs a long paragraph's layout is checked on, each with its direction and whether
// it is laid out in pieces.
void addLongParagraphs()
{
    // Both tests over long paragraphs share these rows. `inPieces` is read by the one that lays a
    // paragraph out afresh; the one that edits it checks the result alone, whatever number of
    // pieces it takes.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("inPieces");
    QTest::addColumn<qreal>("width");
    const QStringList latin = wordsOf("the quick brown fox jumps over a lazy dog Wavy AVAT "
                                      "office affluent fjord Type LT Yo 1984 \"quoted\" (aside) "
                                      "well-known cafe\u0301 to");
    const QStringList cyrillic = wordsOf("\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440 "
                                         "\u0441\u0435\u043c\u044c\u044f \u044f\u0437\u044b\u043a "
                                         "\u0442\u0435\u043a\u0441\u0442 word text");
    const QStringList hebrew
        = wordsOf("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd "
                  "\u05d6\u05d4 \u05d8\u05e7\u05e1\u05d8 \u05d0\u05e8\u05d5\u05da "
                  "\u05de\u05e1\u05e4\u05d9\u05e7");
    const QStringList arabic
        = wordsOf("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
                  "\u0643\u062a\u0627\u0628 \u0644\u063a\u0629 \u0639\u0631\u0628\u064a\u0629");
    const QStringList marks = wordsOf("e\u0301te\u0301 cafe\u0301 na\u0303o i\u0308 o\u0302\u0323 "
                                      "a\u0300\u0301\u0302 word");
    const QStringList mixed
        = wordsOf("privet \u05e9\u05dc\u05d5\u05dd mir \u0639\u0627\u0644\u0645 "
                  "and more words");
    const QStringList tabs = wordsOf("a\tbb ccc\tdddd e");
    constexpr int units = 40000;
    QTest::newRow("prose") << paragraphOf(latin, units, 1) << false << true << qreal(380);
    // A narrow, fractional width gives many short lines and line ends that do not fall on whole
    // pixels.
    QTest::newRow("prose, narrow") << paragraphOf(latin, units, 2) << false << true << qreal(97.5);
    QTest::newRow("Cyrillic among Latin")
        << paragraphOf(cyrillic, units, 3) << false << true << qreal(380);
    QTest::newRow("right to left") << paragraphOf(hebrew, units, 4) << true << true << qreal(380);
    QTest::newRow("Arabic, joined") << paragraphOf(arabic, units, 5) << true << true << qreal(380);
    QTest::newRow("combining marks") << paragraphOf(marks, units, 6) << false << true << qreal(380);
    // The first part ends in a space, so the 3000 letters form a word of their own that fills many
    // lines by itself. Text that breaks normally stands on both sides of it, and the row still
    // expects pieces.
    QString longWord = paragraphOf(latin, units / 2, 7);
    longWord += QString(3000, u'x') + u' ' + paragraphOf(latin, units / 2, 8);
    QTest::newRow("a word longer than the pane") << longWord << false << true << qreal(380);
    // Words of both directions in one paragraph: the row expects a single layout, as does the one
    // without spaces below. In these two the comparison with the whole shows that the single
    // layout is taken with the right font, option and width.
    QTest::newRow("mixed directions")
        << paragraphOf(mixed, units, 9) << false << false << qreal(380);
    QTest::newRow("tabs") << paragraphOf(tabs, units, 10) << false << true << qreal(380);
    QTest::newRow("no spaces") << QString(20000, u'x') << false << false << qreal(380);
}

// The keys that move the caret, each with the toolkit's cursor move it matches.
struct CursorKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QTextCursor::MoveOperation operation;
};
// The tests set the caret anew for each key, so the order of the rows carries no meaning. None of
// them holds Shift: extending a selection has a test of its own.
const CursorKey cursorKeys[] = {{Qt::Key_Right, Qt::NoModifier, QTextCursor::Right},
    {Qt::Key_Left, Qt::NoModifier, QTextCursor::Left},
    {Qt::Key_Down, Qt::NoModifier, QTextCursor::Down},
    {Qt::Key_Up, Qt::NoModifier, QTextCursor::Up},
    {Qt::Key_Right, Qt::ControlModifier, QTextCursor::WordRight},
    {Qt::Key_Left, Qt::ControlModifier, QTextCursor::WordLeft},
    {Qt::Key_Home, Qt::NoModifier, QTextCursor::StartOfLine},
    {Qt::Key_End, Qt::NoModifier, QTextCursor::EndOfLine}};

// Lines short enough never to wrap: their estimated heights are their laid-out ones, so that
// two views of them scroll alike whatever each has laid out.
QString shortLines(int count)
{
    // The number makes each line different, and no newline follows the last one, so `count` lines
    // are `count` paragraphs. The drawing changes find their places by searching for these words.
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1 of the text").arg(i);
    return lines.join(u'\n');
}

// A paragraph many screens tall between short lines.
QString longParagraph(int words = 900)
{
    // The numbered words can be found by name, which the selection test uses to reach "word2500".
    // With 900 words the paragraph is 7089 units long, spaces included, and it stands as the
    // fourth of seven paragraphs.
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << QStringLiteral("word%1").arg(i);
    return shortLines(3) + u'\n' + list.join(u' ') + u'\n' + shortLines(3);
}

// A paragraph long enough to be laid out in pieces.
QString paragraphInPieces()
{
    // 4000 words come to 30890 letters and digits and 3999 spaces, 34889 units in one paragraph.
    // The changes that reach 9000 units to both sides of the middle rely on that length.
    return longParagraph(4000);
}

// The view as its window draws it, without its caret (read-only, it shows none), every
// paragraph laid out first so that it stands where it would in any other view of the text.
QImage drawnWithoutCaret(ViewInWindow &shown, qreal contentY)
{
    TextView &view = *shown.view;
    // The view stays read-only afterwards, so a test makes its edits before it calls this.
    view.setReadOnly(true);
    // paragraphBounds() ends at the paragraph's newline, and one past it the next paragraph
    // starts. For "ab\n" the starts are 0 and 3; 3 equals the length and is still visited, so the
    // empty last paragraph is laid out too.
    for (int start = 0; start <= view.length();) {
        view.positionToRectangle(start);
        start = view.paragraphBounds(start).second + 1;
    }
    // The scroll is set after all paragraphs have their real heights. Set earlier, it would be
    // measured over estimated ones, and two views that had laid out different parts would show
    // different lines at the same contentY.
    view.setContentY(contentY);
    shown.settle();
    shown.settle();
    return shown.window.grabWindow();
}

// The first row of the view, from the top, where `colour` covers the pixel at x.
bool coloured(const QImage &image, QPointF point, QColor colour)
{
    // Tests the one pixel under `point`. The view fills its window from the corner, so its
    // coordinates are the window's; the image holds device pixels, so at a ratio of 2 the point
    // (10, 11.5) is read at (20, 23).
    const QPoint at = (point * image.devicePixelRatio()).toPoint();
    const QColor actual = image.pixelColor(at);
    // Each channel may be off by up to 23 of 255, which lets through slight differences in
    // blending. Red, black and white, the colours tested for, stay far apart at that tolerance.
    return std::abs(actual.red() - colour.red()) < 24
        && std::abs(actual.green() - colour.green()) < 24
        && std::abs(actual.blue() - colour.blue()) < 24;
}

// Where a marker first stands in the view's text.
int at(const TextView &view, const char *marker)
{
    return int(view.text().indexOf(QLatin1String(marker)));
}

// Changes to a view that has drawn its text, step by step, each step drawn.
void typeALetter(ViewInWindow &shown)
{
    shown.view->setCursorPosition(at(*shown.view, "3 of"));
    // The caret's new place is drawn before the edit, so the edit meets nodes already made for
    // this state. The functions below work alike: they draw the states in between and leave the
    // last one for the caller to draw.
    shown.settle();
    shown.type(QStringLiteral("x"));
}
void splitAParagraph(ViewInWindow &shown)
{
    shown.view->setCursorPosition(at(*shown.view, "of the text") + 3);
    shown.settle();
    shown.key(Qt::Key_Return);
}
void joinTwoParagraphs(ViewInWindow &shown)
{
    shown.view->setCursorPosition(at(*shown.view, "line 4"));
    shown.settle();
    shown.key(Qt::Key_Backspace);
}
void selectOverThreeParagraphs(ViewInWindow &shown)
{
    shown.view->setCursorPosition(at(*shown.view, "1 of") + 1);
    shown.settle();
    shown.key(Qt::Key_Down, Qt::ShiftModifier);
    shown.settle();
    shown.key(Qt::Key_Down, Qt::ShiftModifier);
}
void shrinkTheSelection(ViewInWindow &shown)
{
    shown.view->select(at(*shown.view, "line 2"), at(*shown.view, "line 5"));
    shown.settle();
    shown.view->select(at(*shown.view, "line 2"), at(*shown.view, "2 of") + 4);
}
void dropTheSelection(ViewInWindow &shown)
{
    shown.view->select(at(*shown.view, "line 1"), at(*shown.view, "line 6"));
    shown.settle();
    shown.view->deselect();
}
void scrollALineAndAHalf(ViewInWindow &shown)
{
    // One and a half lines put a line across the view's top edge, so a partly visible line is
    // compared as well.
    shown.view->setContentY(1.5 * shown.view->cursorRectangle().height());
}
void scrollFarAndBack(ViewInWindow &shown)
{
    // 3000 is ten times the view's height, so none of the lines shown at first is near the view in
    // the frame between. Going back to 37 needs most of them again.
    shown.view->setContentY(3000);
    shown.settle();
    shown.view->setContentY(37);
}
void changeTheColours(ViewInWindow &shown)
{
    // Some text is selected before the colours change, so all three of them are visible in the
    // result: that of plain text, of the selection and of the selected text.
    shown.view->select(at(*shown.view, "line 1"), at(*shown.view, "line 3"));
    shown.settle();
    shown.view->setColor(Qt::yellow);
    shown.view->setSelectionColor(Qt::darkRed);
    shown.view->setSelectedTextColor(Qt::cyan);
}
void replaceTheText(ViewInWindow &shown)
{
    // The text changes in its model and not through the view's own editing, and it shrinks from 40
    // lines to 7, so the view has to drop what it drew for lines that are gone.
    shown.model.setText(shortLines(7).toUpper());
}
void scrollHalfway(ViewInWindow &shown)
{
    shown.view->setContentY(shown.view->contentHeight() / 2);
}
void scrollHalfwayAndALittle(ViewInWindow &shown)
{
    scrollHalfway(shown);
    shown.settle();
    // The content's height is read again: the frame drawn in between may have replaced estimated
    // heights with real ones. 90 pixels are less than a third of the view, so most of the lines
    // shown stay in view.
    shown.view->setContentY(shown.view->contentHeight() / 2 + 90);
}
void selectHalfway(ViewInWindow &shown)
{
    scrollHalfway(shown);
    shown.settle();
    const int middle = shown.view->positionAt(100, 100);
    shown.view->select(middle, middle + 300);
    // The view is put back to the middle after the selection, so the scroll that is compared does
    // not depend on whether selecting moved it.
    scrollHalfway(shown);
}
// Words typed where the view shows, halfway into the text, so that the lines after them move.
void typeHalfway(ViewInWindow &shown)
{
    scrollHalfway(shown);
    shown.settle();
    // The point (100, 100) lies inside the view, so the caret goes to a character on display, and
    // the 22 units inserted there push the lines below it along while they are visible.
    shown.view->setCursorPosition(shown.view->positionAt(100, 100));
    shown.view->insert(QStringLiteral("some words typed here "));
}
// A selection from above the view to below it, over several pieces of a long paragraph.
void selectOverPieces(ViewInWindow &shown)
{
    scrollHalfway(shown);
    shown.settle();
    const int middle = shown.view->positionAt(100, 100);
    // The paragraph is nearly 35000 units long and `middle` is about half way in, so 9000 units to
    // either side stay within the text.
    shown.view->select(middle - 9000, middle + 9000);
}
void selectRightToLeft(ViewInWindow &shown)
{
    // The Hebrew line takes positions 0 to 8 and its newline 9, so 3 lies in the Hebrew paragraph
    // and 12 two letters into the Arabic one. Going to 2 and 14 then moves both ends of the
    // selection by a little, each in its own paragraph.
    shown.view->select(3, 12);
    shown.settle();
    shown.view->select(2, 14);
}

struct DrawingChange {
    const char *name;
    QString text;
    // The function gets a view that has drawn `text` once. It may draw states of its own in
    // between, but the last change is left to the caller.
    void (*apply)(ViewInWindow &);
};

const std::vector<DrawingChange> &drawingChanges()
{
    // The list is built at the first call and kept. The rows of the test carry an index into it,
    // so the data function and the test function have to see the same order.
    static const std::vector<DrawingChange> changes{
        {"a letter typed", shortLines(40), &typeALetter},
        {"a paragraph split", shortLines(40), &splitAParagraph},
        {"two paragraphs joined", shortLines(40), &joinTwoParagraphs},
        {"a selection over three paragraphs", shortLines(40), &selectOverThreeParagraphs},
        {"a selection shrunk back into one paragraph", shortLines(40), &shrinkTheSelection},
        {"the selection gone", shortLines(40), &dropTheSelection},
        {"scrolled by a line and a half", shortLines(40), &scrollALineAndAHalf},
        {"scrolled far and most of the way back", shortLines(200), &scrollFarAndBack},
        {"the colours changed", shortLines(40), &changeTheColours},
        {"the text replaced through its model", shortLines(40), &replaceTheText},
        {"far into a long paragraph", longParagraph(), &scrollHalfway},
        {"a little further within a long paragraph", longParagraph(), &scrollHalfwayAndALittle},
        {"a selection far into a long paragraph", longParagraph(), &selectHalfway},
        {"words typed within a paragraph in pieces", paragraphInPieces(), &typeHalfway},
        {"a selection over a paragraph's pieces", paragraphInPieces(), &selectOverPieces},
        {"right to left, selected", QStringLiteral("שלום עולם\nمرحبا بالعالم\nend"),
            &selectRightToLeft},
    };
    return changes;
}

} // namespace

// Tests the parts under the view on their own, with no window and no events: the paragraph index,
// the layout of one paragraph and the tree of heights. Each is compared with something simpler
// that must give the same answer, such as an index built anew, one QTextLayout of the whole text
// or a running sum. The layout tests share their paragraphs and differenceFromWhole(), which
// returns an empty text where the two agree.
class TextLayersTest : public QObject {
    Q_OBJECT

private slots:
    // Random edits, each checked against the paragraphs found again in the whole text.
    void theParagraphIndexFollowsEdits()
    {
        QRandomGenerator random(7);
        QString text = QStringLiteral("one\ntwo\n\nthree");
        ParagraphIndex index;
        index.reset(text);
        // The pieces cover text without a newline, a lone newline, one inside text and two in a
        // row. The empty one makes an edit a pure removal, or no change at all when nothing is
        // removed either.
        const QString pieces[] = {QStringLiteral("x"), QStringLiteral("\n"),
            QStringLiteral("ab\ncd"), QStringLiteral("\n\n"), QString()};
        for (int i = 0; i < 2000; ++i) {
            // bounded() leaves out its upper limit, so the 1 added lets an edit fall at the very
            // end of the text.
            const qsizetype position = random.bounded(int(text.size()) + 1);
            // At most 6 units go, and no more than there are after the position: 2 units before
            // the end, the draw is 0, 1 or 2.
            const qsizetype removed
                = random.bounded(int(std::min<qsizetype>(text.size() - position, 6)) + 1);
            const QString &inserted = pieces[random.bounded(int(std::size(pieces)))];
            text.replace(position, removed, inserted);
            // The index gets the text as it is after the edit, together with how much the edit
            // took out and put in, so the replacement above has to come first.
            index.apply(text, position, removed, inserted.size());

            ParagraphIndex fresh;
            fresh.reset(text);
            QCOMPARE(index.count(), fresh.count());
            for (int p = 0; p < fresh.count(); ++p) {
                QCOMPARE(index.start(p), fresh.start(p));
                QCOMPARE(index.length(p), fresh.length(p));
            }
            // The probe may be the end of the text, where a caret can stand though no character
            // does.
            const qsizetype probe = random.bounded(int(text.size()) + 1);
            QCOMPARE(index.paragraphAt(probe), fresh.paragraphAt(probe));
        }
    }

    // A long paragraph laid out in pieces wraps, places and moves the caret exactly as one
    // QTextLayout of the whole paragraph does; where pieces could not match it, it is one.
    void aLongParagraphLaysOutAsOneLayout_data() { addLongParagraphs(); }
    void aLongParagraphLaysOutAsOneLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, inPieces);
        QFETCH(qreal, width);
        const QTextOption option = optionFor(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        ParagraphLayout layout(paneFont(), option, width);
        const ParagraphLayout::Source source{text, -1, {}, {}};
        layout.layOut(source);
        // The row says whether the paragraph should have more than one piece. Without this check,
        // a layout that gave up on pieces altogether would match the whole in each row and the
        // test would say nothing about them.
        QCOMPARE(layout.pieces().size() > 1, inPieces);
        const auto whole = wholeLayout(source, paneFont(), option, width);
        const QString difference = differenceFromWhole(layout, *whole, width);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(layout.height(), whole->boundingRect().height());
    }

    // Edits in the middle and at the end of a long paragraph, and a preedit shown in it: each
    // time the layout, laid out again only where it must be, is that of the whole text.
    void anEditedParagraphLaysOutAsOneLayout_data() { addLongParagraphs(); }
    void anEditedParagraphLaysOutAsOneLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QFETCH(qreal, width);
        const QTextOption option = optionFor(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        ParagraphLayout layout(paneFont(), option, width);
        // The first layout is made in full. From here on the same object is updated 24 times, so
        // an error that one update leaves behind can show in any later round.
        layout.layOut({text, -1, {}, {}});
        QRandomGenerator random(11);
        const QString insertions[]
            = {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("inserted words "),
                QStringLiteral("\u0436"), QString(600, u'y'), text.left(5000), QString()};
        for (int i = 0; i < 24; ++i) {
            ParagraphLayout::Source source{text, -1, {}, {}};
            const int size = int(text.size());
            // Rounds take turns: 0, 3, 6 and so on edit at the end of the text, 1, 4, 7 within its
            // last 59 units, and the others anywhere.
            int position = i % 3 == 0 ? size : random.bounded(size + 1);
            if (i % 3 == 1)
                position = std::max(0, size - random.bounded(60));
            // Up to 40 units are taken out, fewer near the end. In a round that edits at the very
            // end there is nothing after the position, so it is a pure insertion.
            int removed = random.bounded(std::min(size - position, 40) + 1);
            const QString &inserted = insertions[random.bounded(int(std::size(insertions)))];
            // Rounds 4, 9, 14 and 19 show a preedit instead of editing. `text` stays as it is, so
            // the round after each of them also has to make the layout forget the preedit.
            if (i % 5 == 4) {
                // A preedit where the caret is, underlined in two parts.
                source.preeditAt = position;
                source.preedit = QStringLiteral("pre edit");
                QTextCharFormat underline;
                underline.setFontUnderline(true);
                // The eight units are split into 3 and 5 with equal formats, which puts a border
                // between formats inside the preedit.
                source.formats = {{position, 3, underline}, {position + 3, 5, underline}};
                removed = 0;
            } else {
                source.units.replace(position, removed, inserted);
                // The edits add up: the next round starts from this text, as the layout's next
                // update does.
                text = source.units;
            }
            layout.update(source);
            const auto whole = wholeLayout(source, paneFont(), option, width);
            // Each position from 300 before the edit to 700 after it is compared, enough to go
            // past the 600 letters that an edit may insert, and every eleventh elsewhere.
            const QString difference
                = differenceFromWhole(layout, *whole, width, position - 300, position + 700, 11);
            QVERIFY2(difference.isEmpty(),
                qPrintable(described(
                    "after edit %1 (%2 at %3): %4", i, inserted.size(), position, difference)));
        }
    }

    // An edit lays out again only the pieces it may move: at the end of the paragraph the last
    // ones, in the middle those from the edit to where the lines and the items fall as before.
    void anEditKeepsThePiecesItCannotMove()
    {
        const QStringList words = wordsOf("one two three four five six seven eight nine ten");
        const QString text = paragraphOf(words, 100000, 12);
        const qreal width = 380;
        ParagraphLayout layout(paneFont(), optionFor(Qt::LeftToRight), width);
        layout.layOut({text, -1, {}, {}});
        // A piece counts as kept when its QTextLayout is the same object as before, so the
        // addresses are compared and not what the layouts hold.
        const auto layoutsOf = [&layout] {
            std::vector<const QTextLayout *> layouts;
            for (const ParagraphLayout::Piece &piece : layout.pieces())
                layouts.push_back(piece.layout.get());
            return layouts;
        };
        const std::vector<const QTextLayout *> before = layoutsOf();
        QVERIFY(before.size() > 20);

        layout.update({text + QStringLiteral(" end"), -1, {}, {}});
        std::vector<const QTextLayout *> after = layoutsOf();
        // The longer text may have more pieces but not fewer, which lets the loop below index
        // `after` by the pieces that were there before.
        QVERIFY(after.size() >= before.size());
        int kept = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            kept += after[i] == before[i] ? 1 : 0;
        // An addition at the end may cost at most two of the old pieces, the rest being the same
        // objects.
        QVERIFY2(kept >= int(before.size()) - 2, qPrintable(described("%1 kept", kept)));

        // A word changed for one as long in the middle: the items stay where they were.
        QString changed = text + QStringLiteral(" end");
        // The first space in the second half is followed by a word, so the position after it is
        // that word's start.
        const int middle = int(changed.indexOf(u' ', changed.size() / 2)) + 1;
        // The shortest words of the list have three letters, so three units are replaced within
        // one word: "two" becomes "abc" and "three" becomes "abcee". The length is unchanged, so
        // the text after it keeps its positions.
        changed.replace(middle, 3, QStringLiteral("abc"));
        const std::vector<const QTextLayout *> beforeMiddle = layoutsOf();
        layout.update({changed, -1, {}, {}});
        after = layoutsOf();
        kept = 0;
        for (std::size_t i = 0; i < std::min(after.size(), beforeMiddle.size()); ++i)
            kept += after[i] == beforeMiddle[i] ? 1 : 0;
        // In the middle at most three pieces may be made again. The comparison with the whole
        // below then shows that the pieces kept are still right after the edit.
        QVERIFY2(kept >= int(beforeMiddle.size()) - 3, qPrintable(described("%1 kept", kept)));
        const auto whole
            = wholeLayout({changed, -1, {}, {}}, paneFont(), optionFor(Qt::LeftToRight), width);
        const QString difference
            = differenceFromWhole(layout, *whole, width, middle - 500, middle + 500, 97);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void theHeightTreePlacesEveryParagraph()
    {
        HeightTree tree;
        tree.reset({10, 20, 30, 40});
        // The two heights from index 1, 20 and 30, give way to three of 5, which leaves 10, 5, 5,
        // 5, 40. With the first set to 12, the tops are 0, 12, 17, 22 and 27 and the total is 67.
        tree.replace(1, 2, {5, 5, 5});
        tree.setHeight(0, 12);
        const std::vector<qreal> expected{12, 5, 5, 5, 40};
        qreal top = 0;
        for (int p = 0; p < tree.count(); ++p) {
            QCOMPARE(tree.top(p), top);
            // A paragraph's own top belongs to it and not to the one before. Half a pixel above
            // its bottom is still the same paragraph.
            QCOMPARE(tree.paragraphAt(top), p);
            QCOMPARE(tree.paragraphAt(top + expected[std::size_t(p)] - 0.5), p);
            top += expected[std::size_t(p)];
        }
        QCOMPARE(tree.total(), top);
        // A y below all the text gives the last paragraph, so a point under the last line finds a
        // paragraph too: 167 gives index 4.
        QCOMPARE(tree.paragraphAt(top + 100), tree.count() - 1);
    }
};

class TextViewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt takes the graphics interface before the first window is made, so it is set here, ahead of
    // the tests. The layer tests above open no window and need none.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // A paragraph far below is not laid out until the view scrolls to it.
    void laysOutOnlyWhatItShows()
    {
        QStringList lines;
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("line %1 of the text").arg(i);
        ViewInWindow shown(lines.join(u'\n'));
        TextView &view = *shown.view;
        const int far = int(view.text().indexOf(QStringLiteral("line 15000 ")));
        const int middle = int(view.text().indexOf(QStringLiteral("line 8000 ")));
        QVERIFY(view.isLaidOut(0));
        QVERIFY(!view.isLaidOut(far));
        QVERIFY(!view.isLaidOut(middle));
        // 20000 lines at more than 10 pixels each: the height counts the paragraphs that have not
        // been laid out as well, by estimate, or the view could not scroll to them.
        QVERIFY(view.contentHeight() > 20000 * 10);

        view.setContentY(view.positionToRectangle(far).y() + view.contentY() - padding);
        shown.settle();
        QVERIFY(view.isLaidOut(far));
        QVERIFY(!view.isLaidOut(middle));
    }

    // The wheel scrolls the view, which is its own viewport, and never past its ends; the
    // caret does not pull it back.
    void theWheelScrollsWithinTheText()
    {
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        ViewInWindow shown(lines.join(u'\n'));
        TextView &view = *shown.view;
        const QPointF centre(view.width() / 2, view.height() / 2);
        // A wheel's notch is 120 units of angle. Negative steps turn towards the user and scroll
        // down. The pixel delta is left empty, so the view has the angle to go by.
        const auto wheel = [&](int steps) {
            QWheelEvent event(centre, view.mapToGlobal(centre), QPoint(), QPoint(0, steps * 120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &event);
            shown.settle();
        };
        wheel(-3);
        const qreal scrolled = view.contentY();
        QVERIFY(scrolled > 0);
        QCOMPARE(view.cursorPosition(), 0);
        wheel(-1000);
        // A thousand notches would go far past the end. The last scroll position is the one where
        // the content's bottom meets the view's, and the last paragraph is then laid out with its
        // real height.
        QCOMPARE(view.contentY(), view.contentHeight() - view.height());
        QVERIFY(view.isLaidOut(view.length()));
        wheel(1000);
        QCOMPARE(view.contentY(), 0.0);
    }

    // Laid out paragraph by paragraph, every line stands where the toolkit's document laid out
    // whole puts it.
    void summedPositionsMatchTheWholeLayout_data() { addTexts(); }
    void summedPositionsMatchTheWholeLayout()
    {
        QFETCH(QString, text);
        QString many;
        // Each copy ends in a newline, so a last empty paragraph follows the thirtieth, and the
        // content is taller than the view for texts that wrap.
        for (int i = 0; i < 30; ++i)
            many += text + u'\n';
        ViewInWindow shown(many);
        TextView &view = *shown.view;
        auto document = documentLike(view);
        // Every paragraph is laid out first, so that each top is a sum of real heights.
        int start = 0;
        while (start <= view.length()) {
            view.positionToRectangle(start);
            start = view.paragraphBounds(start).second + 1;
        }
        for (int position = 0; position <= view.length(); position += 7) {
            const QRectF expected = documentCaret(*document, position);
            const QRectF actual = viewCaret(view, position);
            QVERIFY2(std::abs(actual.y() - expected.y()) < 0.5
                    && std::abs(actual.x() - expected.x()) < 0.5
                    && std::abs(actual.height() - expected.height()) < 0.5,
                qPrintable(described("at %1: %2,%3 where the document has %4,%5", position,
                    actual.x(), actual.y(), expected.x(), expected.y())));
        }
        // The view's height includes the top and bottom paddings and the document has no margin,
        // so 20 is taken off before the two are compared.
        QVERIFY(std::abs(view.contentHeight() - 2 * padding - document->size().height()) < 0.5);
    }

    // A point of the view finds the position the toolkit's document finds there.
    void hitTestingMatchesTheToolkit_data() { addTexts(); }
    void hitTestingMatchesTheToolkit()
    {
        QFETCH(QString, text);
        ViewInWindow shown(text);
        TextView &view = *shown.view;
        auto document = documentLike(view);
        // Points stay above y 250 so that, moved by the padding, they lie inside the view's 300.
        // Those with x below 0 or past the text's width fall into the side paddings, where the
        // nearest position on the line is expected.
        for (qreal y = 1; y < std::min<qreal>(document->size().height(), 250); y += 6) {
            for (qreal x = -5; x < view.textWidth() + 5; x += 9) {
                const int expected
                    = document->documentLayout()->hitTest(QPointF(x, y), Qt::FuzzyHit);
                const int actual = view.positionAt(x + padding, y + padding - view.contentY());
                QVERIFY2(actual == expected,
                    qPrintable(described("at %1,%2: %3, the document %4", x, y, actual, expected)));
            }
        }
    }

    // The arrows, Home and End and the word keys move as the toolkit's field moves its cursor,
    // step by step through each text.
    void keysMoveAsTheToolkitsCursor_data() { addTexts(); }
    void keysMoveAsTheToolkitsCursor()
    {
        QFETCH(QString, text);
        ViewInWindow shown(text);
        TextView &view = *shown.view;
        auto document = documentLike(view);
        for (const CursorKey &key : cursorKeys) {
            for (int start = 0; start <= view.length(); start += 3) {
                // A new cursor for each start, so the x that line moves try to keep does not carry
                // over from the moves before.
                QTextCursor cursor(document.get());
                cursor.setVisualNavigation(true);
                cursor.setPosition(start);
                view.setCursorPosition(start);
                // A few steps in a row, so the wanted x of the line moves is kept too.
                for (int step = 0; step < 3; ++step) {
                    cursor.movePosition(key.operation);
                    shown.key(key.key, key.modifiers);
                    QVERIFY2(view.cursorPosition() == cursor.position(),
                        qPrintable(described("%1 from %2, step %3: at %4, the toolkit at %5",
                            QKeySequence(key.key | key.modifiers).toString(), start, step,
                            view.cursorPosition(), cursor.position())));
                }
            }
        }
    }

    // In a long paragraph, laid out in pieces, the caret's rectangles, hit testing and the keys
    // match the toolkit's document around every piece's edges, before and after edits in the
    // middle and at the end; a selection may span pieces.
    void aLongParagraphWorksAcrossItsPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << paragraphOf(
            wordsOf("the quick brown fox jumps over a lazy dog Type AVA to"), 20000, 21)
                                       << false;
        QTest::newRow("right to left") << paragraphOf(
            wordsOf("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d6\u05d4 "
                    "\u05d8\u05e7\u05e1\u05d8"),
            20000, 22) << true;
    }
    void aLongParagraphWorksAcrossItsPieces()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        ViewInWindow shown(text);
        TextView &view = *shown.view;
        const auto pieceStarts = [&] {
            // A separate layout with the view's font, width and current text tells where pieces
            // begin. The text is a single paragraph, so a piece's start is also a position of the
            // whole text.
            ParagraphLayout layout(view.font(),
                optionFor(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight), view.textWidth());
            layout.layOut({view.text(), -1, {}, {}});
            std::vector<int> starts;
            for (const ParagraphLayout::Piece &piece : layout.pieces())
                starts.push_back(piece.start);
            return starts;
        };
        const auto check = [&](const char *when) {
            const std::vector<int> starts = pieceStarts();
            // The checks below need an edge to walk around and a first and a last piece to select
            // between, so a text that came out in a few pieces would test little.
            QVERIFY2(starts.size() > 3, when);
            auto document = documentLike(view);
            // The loop starts at 1, as piece 0 begins where the text does and has no piece before
            // it.
            for (std::size_t i = 1; i < starts.size(); ++i) {
                const int edge = starts[i];
                for (int position = edge - 3; position <= edge + 3; ++position) {
                    const QRectF expected = documentCaret(*document, position);
                    const QRectF actual = viewCaret(view, position);
                    QVERIFY2(std::abs(actual.y() - expected.y()) < 0.5
                            && std::abs(actual.x() - expected.x()) < 0.5,
                        qPrintable(described("%1, at %2: %3,%4 where the document has %5,%6", when,
                            position, actual.x(), actual.y(), expected.x(), expected.y())));
                    for (const CursorKey &key : cursorKeys) {
                        QTextCursor cursor(document.get());
                        cursor.setVisualNavigation(true);
                        cursor.setPosition(position);
                        view.setCursorPosition(position);
                        // Two steps from each of the seven positions around an edge take the caret
                        // up to it, across it and on from the other side.
                        for (int step = 0; step < 2; ++step) {
                            cursor.movePosition(key.operation);
                            shown.key(key.key, key.modifiers);
                            QVERIFY2(view.cursorPosition() == cursor.position(),
                                qPrintable(described("%1, %2 from %3: at %4, the toolkit at %5",
                                    when, QKeySequence(key.key | key.modifiers).toString(),
                                    position, view.cursorPosition(), cursor.position())));
                        }
                    }
                }
                // The lines above and below the edge, hit anywhere across.
                const QRectF line = documentCaret(*document, edge);
                // `line` is the line that starts or holds the edge. Half a height above its top is
                // the middle of the line before it, and half a height below is its own middle.
                for (const qreal dy : {-line.height() / 2, line.height() / 2}) {
                    for (qreal x = -5; x < view.textWidth() + 5; x += 7) {
                        const QPointF point(x, line.y() + dy);
                        const int expected
                            = document->documentLayout()->hitTest(point, Qt::FuzzyHit);
                        // The keys above may have scrolled the view to follow the caret, so
                        // contentY is taken off as well as the padding added.
                        const int actual
                            = view.positionAt(x + padding, point.y() + padding - view.contentY());
                        QVERIFY2(actual == expected,
                            qPrintable(described("%1, at %2,%3: %4, the document %5", when, x,
                                point.y(), actual, expected)));
                    }
                }
            }
            // A selection from the first piece into the last.
            view.select(starts[1] - 10, starts.back() + 10);
            // From 10 before the second piece to 10 after the last piece's start, the length is
            // their distance plus 20.
            QCOMPARE(view.selectedText(),
                view.text().sliced(starts[1] - 10, starts.back() - starts[1] + 20));
        };
        // Typed as keys, or (not being Latin) inserted as typing inserts them.
        const auto type = [&](const QString &latin, const QString &hebrew) {
            if (rightToLeft)
                view.insert(hebrew);
            else
                shown.type(latin);
        };
        check("as pasted");
        view.setCursorPosition(view.length());
        type(QStringLiteral("abc d"), QStringLiteral("\u05d0\u05d1 \u05d2"));
        check("typed at the end");
        view.setCursorPosition(view.length() / 2);
        type(QStringLiteral("an inserted word "), QStringLiteral("\u05d3\u05d4\u05d5 \u05d6 "));
        check("typed in the middle");
        // 500 units from a third of the way in go at once, so the pieces after the cut shift far
        // back in the text.
        view.select(view.length() / 3, view.length() / 3 + 500);
        shown.key(Qt::Key_Delete);
        check("a part erased");
    }

    void shiftExtendsAndTheDocumentKeysGoToTheEnds()
    {
        ViewInWindow shown(QStringLiteral("first line\nsecond line\nthird"));
        TextView &view = *shown.view;
        // From 3, Shift+Right goes to 4, Shift+Down into the second line, which starts at 11, and
        // Shift+End to that line's end at 22. The anchor stays at 3 throughout.
        view.setCursorPosition(3);
        shown.key(Qt::Key_Right, Qt::ShiftModifier);
        shown.key(Qt::Key_Down, Qt::ShiftModifier);
        shown.key(Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(view.selectionStart(), 3);
        QCOMPARE(view.cursorPosition(), 22);
        QCOMPARE(view.selectedText(), QStringLiteral("st line\nsecond line"));
        QCOMPARE(shown.model.selection(), (TextSelection{3, 22}));
        // The selection's end moves on to the text's end while its start is kept; the Ctrl+Home
        // that follows, without Shift, drops the selection.
        shown.key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view.selectionEnd(), view.length());
        shown.key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view.cursorPosition(), 0);
        QCOMPARE(view.selectedText(), QString());
    }

    void theMouseSelects()
    {
        ViewInWindow shown(QStringLiteral("alpha beta gamma\nsecond paragraph here"));
        TextView &view = *shown.view;
        // In the first paragraph "beta" takes positions 6 to 9, "gamma" 11 to 15, and 16 is the
        // newline. The drag from 7 to 13 therefore selects "eta ga", and the Shift click at 16
        // keeps the anchor at 7.
        const QRectF beta = view.positionToRectangle(8);
        const QRectF gamma = view.positionToRectangle(13);
        const QPointF inBeta = beta.center();
        // A drag from inside one word to inside another.
        QTest::mousePress(&shown.window, Qt::LeftButton, Qt::NoModifier,
            shown.at(view.positionToRectangle(7).center()));
        QTest::mouseMove(&shown.window, shown.at(gamma.center()));
        QTest::mouseRelease(
            &shown.window, Qt::LeftButton, Qt::NoModifier, shown.at(gamma.center()));
        QCOMPARE(view.selectedText(), QStringLiteral("eta ga"));
        // Shift and a click extend it.
        QTest::mouseClick(&shown.window, Qt::LeftButton, Qt::ShiftModifier,
            shown.at(view.positionToRectangle(16).center()));
        QCOMPARE(view.selectedText(), QStringLiteral("eta gamma"));
        // A double click takes the word, a third click the paragraph with its newline.
        // (Qt Test spaces its clicks apart in time so that they never make a triple click: these
        // are sent with their own times, as a user clicks.)
        ulong time = 1'000'000;
        // Each event comes 20 ms after the one before and at the same point, close enough to count
        // as one series of clicks. A release reports no button as still held.
        const auto send = [&](QEvent::Type type) {
            QMouseEvent event(type, inBeta, shown.view->mapToScene(inBeta),
                shown.window.mapToGlobal(shown.at(inBeta)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            event.setTimestamp(time += 20);
            QCoreApplication::sendEvent(&shown.window, &event);
        };
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        send(QEvent::MouseButtonPress);
        // For the second click Qt's windows send a press and then a double click event, so both
        // are sent here before the release.
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
        QCOMPARE(view.selectedText(), QStringLiteral("beta"));
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        QCOMPARE(view.selectedText(), QStringLiteral("alpha beta gamma\n"));
        QCOMPARE(shown.model.selection().start(), 0);
        // The newline is at 16 and is selected with its paragraph, so the end is 17, where the
        // next paragraph starts.
        QCOMPARE(shown.model.selection().end(), 17);
    }

    void typingIsOneStepOfTheHistory()
    {
        // The braces matter: with round brackets around QString() the line would declare a
        // function and not an object.
        ViewInWindow shown{QString()};
        TextView &view = *shown.view;
        shown.type(QStringLiteral("hello"));
        // Moving the caret closes the run of typing, so "hello" and "XY" become two steps though
        // both were typed.
        shown.key(Qt::Key_Left);
        shown.type(QStringLiteral("XY"));
        QCOMPARE(view.text(), QStringLiteral("hellXYo"));
        QVERIFY(view.canUndo());
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view.text(), QStringLiteral("hello"));
        // Undo brings back the caret as well as the text: 4 is where "XY" was typed in.
        QCOMPARE(view.cursorPosition(), 4);
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view.text(), QString());
        QVERIFY(!view.canUndo());
        shown.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view.text(), QStringLiteral("hello"));
        shown.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(view.text(), QStringLiteral("hellXYo"));
        QCOMPARE(shown.model.text(), view.text());

        // Backspaces run together too; an erase by code can be undone.
        shown.key(Qt::Key_End);
        shown.key(Qt::Key_Backspace);
        shown.key(Qt::Key_Backspace);
        QCOMPARE(view.text(), QStringLiteral("hellX"));
        // The text is replaced through the model, without the view's keys, and still becomes one
        // step that Ctrl+Z takes back.
        shown.model.setText(QString());
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view.text(), QStringLiteral("hellX"));
        // The two Backspaces are one step, so a single undo gives back both the Y and the o.
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view.text(), QStringLiteral("hellXYo"));
    }

    // A long paste, typing after it and both ways of erasing it (Ctrl+A, Delete, and the
    // model set empty, as the drawer's erase does), undone and redone: the exact text comes
    // back at every step, whatever form the history kept it in, and the conversion beside it
    // is the conversion of the whole text.
    void aLongPasteAndItsErasesUndoExactly_data()
    {
        QTest::addColumn<QString>("pasted");
        // The line break inside is a carriage return with a newline, which the paste has to turn
        // into a newline alone: each copy is 33 units on the clipboard and 32 in the text, 640000
        // for the 20000 copies.
        const QString prose = QStringLiteral("Shchuka i yozh,\r\nmoroz i solnce. ");
        QString lines;
        for (int i = 0; i < 20000; ++i)
            lines += prose;
        // The rows differ in what characters they hold, so that a shorter way of storing the text
        // cannot pass unless it keeps them all: some beyond Latin-1, Latin-1 alone, and a lone
        // surrogate, which would not survive a trip through UTF-8.
        QTest::newRow("prose, a few symbols")
            << lines + QStringLiteral("\u2014 \u0416") + QChar(0xD83D) + QChar(0xDE00);
        QTest::newRow("Latin-1") << lines + QStringLiteral("caf\u00e9");
        QTest::newRow("a lone surrogate") << lines + QChar(0xD83D) + lines;
    }
    void aLongPasteAndItsErasesUndoExactly()
    {
        QFETCH(QString, pasted);
        ViewInWindow shown{QString()};
        TextView &view = *shown.view;
        TextModel cyrillic;
        LiveConversion live;
        // The conversion is updated at each change of the model, so check() also compares it after
        // each undo and redo with a conversion made from scratch.
        shown.model.addListener([&] { live.update(shown.model, cyrillic); });
        QString expected = pasted;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString typed = expected + u'a';
        const auto check = [&](const QString &text) {
            QCOMPARE(view.text(), text);
            QCOMPARE(cyrillic.text(), convertLatinText(text));
        };
        const auto keys = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text) {
            shown.key(key, modifiers);
            check(text);
        };

        QGuiApplication::clipboard()->setText(pasted);
        keys(Qt::Key_V, Qt::ControlModifier, expected);
        QCOMPARE(view.cursorPosition(), expected.size());
        keys(Qt::Key_A, Qt::NoModifier, typed);
        shown.key(Qt::Key_A, Qt::ControlModifier);
        keys(Qt::Key_Delete, Qt::NoModifier, QString());
        keys(Qt::Key_Z, Qt::ControlModifier, typed);
        // Undoing the erase gives back the selection too, here the whole text.
        QCOMPARE(view.selectionEnd() - view.selectionStart(), typed.size());
        keys(Qt::Key_Z, Qt::ControlModifier, expected);
        keys(Qt::Key_Z, Qt::ControlModifier, QString());
        // Three steps were made, the paste, the letter and the erase, and three undos have used
        // them up. The three redos that follow empty the other side in the same way.
        QVERIFY(!view.canUndo());
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, expected);
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, typed);
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString());
        QVERIFY(!view.canRedo());
        keys(Qt::Key_Z, Qt::ControlModifier, typed);

        shown.model.setText(QString());
        check(QString());
        keys(Qt::Key_Z, Qt::ControlModifier, typed);
        // An erase made through the model takes part in redo as one made by keys does.
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString());
        keys(Qt::Key_Z, Qt::ControlModifier, typed);
        // A paste over the whole text, then undone.
        shown.key(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("privet"));
        keys(Qt::Key_V, Qt::ControlModifier, QStringLiteral("privet"));
        // Pasting over a selection removes and inserts in one step, so one undo has to bring back
        // the long text.
        keys(Qt::Key_Z, Qt::ControlModifier, typed);
    }

    void aPastePastTheBoundIsRefusedWhole()
    {
        ViewInWindow shown(QStringLiteral("kept"));
        TextView &view = *shown.view;
        view.setCursorPosition(2);
        TextView::setPasteLimitForTests(20);
        // The bound is on the text that would result, not on the paste alone: 4 units and 17 make
        // 21, over 20, and nothing goes in; 16 make exactly 20 and are taken.
        QGuiApplication::clipboard()->setText(QString(17, u'p'));
        shown.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(view.text(), QStringLiteral("kept"));
        QCOMPARE(view.cursorPosition(), 2);
        QCOMPARE(shown.notices.text(), TextView::tooLongNotice());
        QGuiApplication::clipboard()->setText(QString(16, u'p'));
        shown.key(Qt::Key_V, Qt::ControlModifier);
        // The limit belongs to the class and not to this view, so it is put back for the tests
        // after this one; 0 stands for the normal bound, which the last check reads.
        TextView::setPasteLimitForTests(0);
        QCOMPARE(view.length(), 20);
        QVERIFY(TextView::pasteLimit() >= 256 * 1024 * 1024);
    }

    void inputMethodsComposeAndCommit()
    {
        ViewInWindow shown(QStringLiteral("ab"));
        TextView &view = *shown.view;
        view.setCursorPosition(1);
        QInputMethodEvent preedit(QStringLiteral("sh"), {});
        QCoreApplication::sendEvent(view.window(), &preedit);
        QCoreApplication::sendEvent(&view, &preedit);
        QCOMPARE(view.preeditText(), QStringLiteral("sh"));
        QCOMPARE(view.text(), QStringLiteral("ab"));
        // The composing range runs from the caret at 1 to 3, the length of "sh" further on,
        // although the model's text does not hold those two units.
        QCOMPARE(shown.model.composing(), (TextRange{1, 3}));
        // The caret stands after the preedit, which is drawn in the line.
        QVERIFY(view.cursorRectangle().x() > view.positionToRectangle(1).x() - 0.5);
        QCOMPARE(view.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
        // To the input method the surrounding text is the text without the preedit, so the caret
        // in it is still at 1.
        QCOMPARE(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);

        QInputMethodEvent commit;
        // The commit event carries no preedit, so the same event that puts the letter in also ends
        // the composing.
        commit.setCommitString(QStringLiteral("щ"));
        QCoreApplication::sendEvent(&view, &commit);
        QCOMPARE(view.text(), QStringLiteral("aщb"));
        QCOMPARE(view.preeditText(), QString());
        QCOMPARE(shown.model.composing(), TextRange{});
        QCOMPARE(view.cursorPosition(), 2);

        // A replacement of the unit before the caret, as dead keys and completions send.
        QInputMethodEvent replacement;
        // Counted from the caret at 2, -1 and 1 take out the letter just before it. One unit goes
        // and one comes, so the caret is at 2 again.
        replacement.setCommitString(QStringLiteral("ё"), -1, 1);
        QCoreApplication::sendEvent(&view, &replacement);
        QCOMPARE(view.text(), QStringLiteral("aёb"));
        QCOMPARE(view.cursorPosition(), 2);
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(view.text() != QStringLiteral("aёb"));
    }

    // Text dropped from elsewhere goes in where it falls, selected, as one step of the history;
    // past the paste bound it is refused.
    // A preedit in the middle of a long paragraph shows where one QTextLayout of the whole
    // paragraph with the preedit shows it, the lines after it moved as there; its commit
    // leaves the text as typing it would.
    void aPreeditInALongParagraphShowsAsInTheWhole()
    {
        const QString text = paragraphOf(
            wordsOf("the quick brown fox jumps over a lazy dog Type AVA to"), 20000, 23);
        ViewInWindow shown(text);
        TextView &view = *shown.view;
        // The position after a space near the middle, so the preedit stands at the start of a word
        // with thousands of units before and after it.
        const int at = int(text.indexOf(u' ', text.size() / 2)) + 1;
        view.setCursorPosition(at);
        QInputMethodEvent preedit(QStringLiteral("shch"), {});
        QCoreApplication::sendEvent(&view, &preedit);
        QCOMPARE(view.preeditText(), QStringLiteral("shch"));

        QTextCharFormat underline;
        underline.setFontUnderline(true);
        const ParagraphLayout::Source source{
            text, at, QStringLiteral("shch"), {{at, 4, underline}}};
        const auto whole
            = wholeLayout(source, view.font(), optionFor(Qt::LeftToRight), view.textWidth());
        // Takes a position of the layout, which counts the preedit. The caret after the 4 preedit
        // units is therefore at + 4, and text after it is found 4 further on than in the view,
        // whose positions leave the preedit out.
        const auto wholeCaret = [&](int layoutPosition) {
            const QTextLine line = whole->lineForTextPosition(layoutPosition);
            return QPointF(line.cursorToX(layoutPosition), line.y());
        };
        const QPointF expected = wholeCaret(at + 4);
        const QRectF caret = view.cursorRectangle();
        QVERIFY2(std::abs(caret.x() - view.leftPadding() - expected.x()) < 0.5
                && std::abs(caret.y() + view.contentY() - view.topPadding() - expected.y()) < 0.5,
            qPrintable(described("the caret at %1,%2, the whole's at %3,%4",
                caret.x() - view.leftPadding(), caret.y() + view.contentY() - view.topPadding(),
                expected.x(), expected.y())));
        // The distances grow from the same word to lines thousands of units on, so both the line
        // with the preedit and those it pushes along are compared.
        for (const int after : {1, 40, 400, 3000, 9000}) {
            const int position = std::min(at + after, int(text.size()));
            const QPointF expectedAfter = wholeCaret(position + 4);
            const QRectF actual = viewCaret(view, position);
            QVERIFY2(std::abs(actual.x() - expectedAfter.x()) < 0.5
                    && std::abs(actual.y() - expectedAfter.y()) < 0.5,
                qPrintable(described("at %1: %2,%3, the whole %4,%5", position, actual.x(),
                    actual.y(), expectedAfter.x(), expectedAfter.y())));
        }

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("shch"));
        QCoreApplication::sendEvent(&view, &commit);
        QCOMPARE(view.preeditText(), QString());
        QCOMPARE(view.text(), QString(text).insert(at, QStringLiteral("shch")));
        // Once committed, the four letters are ordinary text, so a plain document of the new text
        // is the reference and no shift is needed any more.
        auto document = documentLike(view);
        for (const int position : {at, at + 4, at + 400, at + 9000}) {
            const QRectF expectedAfter = documentCaret(*document, position);
            const QRectF actual = viewCaret(view, position);
            QVERIFY2(std::abs(actual.x() - expectedAfter.x()) < 0.5
                    && std::abs(actual.y() - expectedAfter.y()) < 0.5,
                qPrintable(described("committed, at %1: %2,%3, the document %4,%5", position,
                    actual.x(), actual.y(), expectedAfter.x(), expectedAfter.y())));
        }
    }

    void aDropOfTextGoesInWhereItFalls()
    {
        ViewInWindow shown(QStringLiteral("ab cd"));
        TextView &view = *shown.view;
        QMimeData data;
        data.setText(QStringLiteral("XY"));
        // The caret's left edge before the "c", 2 pixels below the line's top so that the point is
        // surely within the line.
        const QPointF at = view.positionToRectangle(3).topLeft() + QPointF(0, 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &drop);
        QCOMPARE(view.text(), QStringLiteral("ab XYcd"));
        QCOMPARE(view.selectedText(), QStringLiteral("XY"));
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view.text(), QStringLiteral("ab cd"));

        // The text has 5 units again after the undo, so the 2 dropped ones would make 7, one past
        // the bound of 6.
        TextView::setPasteLimitForTests(6);
        QDropEvent refused(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &refused);
        TextView::setPasteLimitForTests(0);
        QCOMPARE(view.text(), QStringLiteral("ab cd"));
        QCOMPARE(shown.notices.text(), TextView::tooLongNotice());
    }

    void aReadOnlyViewSelectsAndCopiesButTakesNoText()
    {
        ViewInWindow shown(QStringLiteral("read me"));
        TextView &view = *shown.view;
        // Typing, Backspace, Return and a commit by an input method are the ways in that are tried
        // here. Selecting all and copying must still work, and the view tells input methods that
        // it takes none.
        view.setReadOnly(true);
        shown.type(QStringLiteral("xyz"));
        shown.key(Qt::Key_Backspace);
        shown.key(Qt::Key_Return);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("q"));
        QCoreApplication::sendEvent(&view, &commit);
        QCOMPARE(view.text(), QStringLiteral("read me"));
        shown.key(Qt::Key_A, Qt::ControlModifier);
        shown.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("read me"));
        QVERIFY(!view.inputMethodQuery(Qt::ImEnabled).toBool());
    }
};

// What the view draws: its glyph nodes, kept from frame to frame and made anew only for what
// changed, against a view that draws the same state at once; the selection and the preedit
// where they belong.
class TextViewDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void drawsWhatAFreshViewDraws_data()
    {
        QTest::addColumn<int>("change");
        for (std::size_t i = 0; i < drawingChanges().size(); ++i)
            QTest::newRow(drawingChanges()[i].name) << int(i);
    }
    void drawsWhatAFreshViewDraws()
    {
        QFETCH(int, change);
        const DrawingChange &what = drawingChanges()[std::size_t(change)];
        ViewInWindow changed(what.text);
        changed.window.setColor(Qt::black);
        // A first frame is drawn before the change, so the view has nodes to keep or to replace.
        // The fresh view below has none, and that is the whole difference between the two.
        changed.settle();
        what.apply(changed);
        changed.settle();
        TextView &view = *changed.view;

        // The same state before the fresh view's first frame, so that it draws it at once.
        ViewInWindow fresh(view.text(), QSize(400, 300), [&view](TextView &same) {
            same.window()->setColor(Qt::black);
            same.setColor(view.color());
            same.setSelectionColor(view.selectionColor());
            same.setSelectedTextColor(view.selectedTextColor());
            // The caret is at one end of the selection and the anchor at the other, and a
            // selection made backwards has its caret at the start. With nothing selected both ends
            // equal the caret, and select() gets the same position twice.
            const int anchor = view.cursorPosition() == view.selectionEnd() ? view.selectionStart()
                                                                            : view.selectionEnd();
            same.select(anchor, view.cursorPosition());
        });
        QCOMPARE(fresh.view->selectedText(), view.selectedText());

        // The scroll is read once and given to both views, before drawnWithoutCaret() lays out all
        // paragraphs and may change what lies at that height.
        const qreal contentY = view.contentY();
        const QImage expected = drawnWithoutCaret(fresh, contentY);
        const QImage actual = drawnWithoutCaret(changed, contentY);
        QCOMPARE(fresh.view->contentY(), view.contentY());
        // The images must be equal to the pixel. If they are not, both are saved in the temporary
        // directory under the change's index, so they can be looked at side by side.
        if (actual != expected) {
            const QString stem
                = QDir::temp().filePath(QStringLiteral("textview-drawn-%1").arg(change));
            actual.save(stem + QStringLiteral("-changed.png"));
            expected.save(stem + QStringLiteral("-fresh.png"));
            QFAIL(qPrintable(QStringLiteral("drawn otherwise: see %1-*.png").arg(stem)));
        }
    }

    // The selection's background covers its characters and no others; a selected newline
    // shows as a selected space after its line's last character.
    void theSelectionCoversWhatIsSelected_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("within a line") << QStringLiteral("aaaa bbbb cccc") << 5 << 9;
        QTest::newRow("one character") << QStringLiteral("aaaa bbbb cccc") << 6 << 7;
        QTest::newRow("from the start") << QStringLiteral("aaaa bbbb cccc") << 0 << 4;
        QTest::newRow("over a newline") << QStringLiteral("aaaa bbbb\ncccc") << 5 << 12;
        const QString pieces = paragraphInPieces();
        // The space before the word is part of the search and is stepped over by the 1 added.
        // "word2500" has 8 units, hence the row's end at word + 8.
        const int word = int(pieces.indexOf(QStringLiteral(" word2500 "))) + 1;
        QTest::newRow("a word deep into a paragraph in pieces") << pieces << word << word + 8;
    }
    void theSelectionCoversWhatIsSelected()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        ViewInWindow shown(text);
        shown.window.setColor(Qt::black);
        TextView &view = *shown.view;
        view.setSelectionColor(Qt::red);
        view.select(start, end);
        // Scrolled to the selection's line.
        const qreal top = view.contentY() + view.positionToRectangle(start).top();
        const QImage image = drawnWithoutCaret(shown, std::max<qreal>(0, top - 40));

        const auto [lineStart, lineEnd] = view.paragraphBounds(start);
        // The checks look at the first selected paragraph. In "aaaa bbbb\ncccc" with 5 to 12
        // selected, its newline is at 9, so 9 is the right edge here and the part of the second
        // line is left out.
        const int selectedEnd = std::min(end, lineEnd);
        const QRectF first = view.positionToRectangle(start);
        const qreal from = first.x();
        const qreal to = view.positionToRectangle(selectedEnd).x();
        // Above the glyphs, within the line's box.
        const qreal y = first.top() + 1.5;
        // Pixels are read 1.5 inside the edges and 2.5 outside them, since an edge at a fraction
        // of a pixel may be blended or rounded either way.
        QVERIFY(coloured(image, QPointF(from + 1.5, y), Qt::red));
        QVERIFY(coloured(image, QPointF(to - 1.5, y), Qt::red));
        if (start > lineStart)
            QVERIFY(coloured(image, QPointF(from - 2.5, y), Qt::black));
        const qreal space = QFontMetricsF(view.font()).horizontalAdvance(u' ');
        // The newline was selected too, so red must go on for one space's width past the last
        // character and stop there.
        if (end > lineEnd) {
            QVERIFY(coloured(image, QPointF(to + space - 1.5, y), Qt::red));
            QVERIFY(coloured(image, QPointF(to + space + 2.5, y), Qt::black));
        } else {
            QVERIFY(coloured(image, QPointF(to + 2.5, y), Qt::black));
        }
    }

    // A grab of the view alone (grabToImage) holds what the window draws of it.
    void aGrabOfTheViewHoldsItsText()
    {
        ViewInWindow shown(QStringLiteral("grab me\nand me"));
        shown.window.setColor(Qt::black);
        TextView &view = *shown.view;
        view.setSelectionColor(Qt::red);
        view.select(0, 4);
        const QImage window = drawnWithoutCaret(shown, 0);
        const QSharedPointer<QQuickItemGrabResult> grab = view.grabToImage();
        QVERIFY(grab);
        // The grab is made later, with a frame, and its result says when through a signal; the
        // image may be read after that.
        QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
        QVERIFY(ready.wait(2000));
        const QImage alone = grab->image().convertToFormat(window.format());
        const QRect box = view.mapRectToScene(view.boundingRect()).toRect();
        QCOMPARE(alone.size(), box.size());
        int differing = 0;
        int inked = 0;
        for (int y = 0; y < alone.height(); ++y) {
            for (int x = 0; x < alone.width(); ++x) {
                const QColor own = alone.pixelColor(x, y);
                const QColor drawn = window.pixelColor(box.topLeft() + QPoint(x, y));
                // Only light pixels count as ink. The red of the selection has about half the full
                // lightness and does not pass 128, so a grab with the background but no text would
                // count none.
                inked += own.lightness() > 128 ? 1 : 0;
                differing += std::abs(own.lightness() - drawn.lightness()) > 64 ? 1 : 0;
            }
        }
        // Enough ink must be there first, since two empty images would agree as well. After that,
        // the pixels that clearly differ have to be fewer than one for each twenty of ink.
        QVERIFY(inked > 50);
        QVERIFY2(differing < inked / 20, qPrintable(QString::number(differing)));
    }

    // The preedit shows in the line, underlined, the text after it moved along; committed,
    // its text shows without the underline.
    void thePreeditIsDrawnUnderlined()
    {
        ViewInWindow shown(QStringLiteral("ab"));
        shown.window.setColor(Qt::black);
        TextView &view = *shown.view;
        view.setCursorPosition(1);
        const QRectF caret = view.positionToRectangle(1);
        // Counts white pixels in the strip below the baseline between two x's, one pixel in from
        // each side so that a neighbour's edge is not counted.
        const auto inkUnder = [&](const QImage &image, qreal from, qreal to) {
            // Between the baseline and the line's bottom, where "no" has no ink of its own.
            const qreal baseline = caret.top() + QFontMetricsF(view.font()).ascent();
            int inked = 0;
            for (qreal x = from + 1; x < to - 1; x += 1)
                for (qreal y = baseline + 1; y < caret.bottom(); y += 1)
                    inked += coloured(image, QPointF(x, y), Qt::white) ? 1 : 0;
            return inked;
        };
        // The event has no format attributes, so an underline that shows is one the view puts
        // there by itself.
        QInputMethodEvent preedit(QStringLiteral("no"), {});
        QCoreApplication::sendEvent(&view, &preedit);
        shown.settle();
        const qreal preeditEnd = view.positionToRectangle(1).x()
            + QFontMetricsF(view.font()).horizontalAdvance(QStringLiteral("no"));
        // The window is grabbed directly: drawnWithoutCaret() would make the view read-only, and
        // the commit below would then be refused.
        const QImage composing = shown.window.grabWindow();
        QVERIFY(inkUnder(composing, caret.x(), preeditEnd) > 0);

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("no"));
        QCoreApplication::sendEvent(&view, &commit);
        QCOMPARE(view.text(), QStringLiteral("anob"));
        const QImage committed = drawnWithoutCaret(shown, 0);
        QCOMPARE(inkUnder(committed, caret.x(), preeditEnd), 0);
    }

    // A change makes new nodes only for the paragraphs it changed or brought into view; a
    // blink or a move of the caret makes none.
    void aChangeMakesOnlyTheNodesOfWhatChanged_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        QTest::newRow("the caret blinking") << 0 << 0 << 0;
        QTest::newRow("the caret moved along its line") << 1 << 0 << 0;
        QTest::newRow("a letter typed") << 2 << 1 << 1;
        QTest::newRow("a selection within a paragraph") << 3 << 1 << 1;
        QTest::newRow("the selection grown into the next paragraph") << 4 << 2 << 2;
        QTest::newRow("scrolled by a line") << 5 << 1 << 1;
        QTest::newRow("scrolled by a pixel") << 6 << 0 << 0;
    }
    void aChangeMakesOnlyTheNodesOfWhatChanged()
    {
        QFETCH(int, change);
        QFETCH(int, fewest);
        QFETCH(int, most);
        // A blink of 50 ms is set before the view is made and taken back right after it, so the
        // wait of 300 ms in the first row spans several blinks.
        TextView::setBlinkIntervalForTests(50);
        ViewInWindow shown(shortLines(60));
        TextView::setBlinkIntervalForTests(0);
        TextView &view = *shown.view;
        view.setCursorPosition(int(view.text().indexOf(QStringLiteral("line 3 "))));
        // A scroll by half a pixel and back, each drawn before the counting starts, so that nodes
        // which such a tiny move calls for are already made.
        view.setContentY(0.5);
        shown.settle();
        view.setContentY(0);
        shown.settle();
        if (change == 4) {
            shown.key(Qt::Key_Right, Qt::ShiftModifier);
            shown.settle();
        }
        // The count belongs to the class and goes on from view to view, so the difference across
        // the change is what is compared.
        const quint64 before = TextView::paragraphNodesMade();
        const qreal lineHeight = view.cursorRectangle().height();
        switch (change) {
        case 0:
            QTest::qWait(300);
            break;
        case 1:
            shown.key(Qt::Key_Right);
            break;
        case 2:
            shown.type(QStringLiteral("x"));
            break;
        case 3:
            shown.key(Qt::Key_Right, Qt::ShiftModifier);
            break;
        case 4:
            shown.key(Qt::Key_Down, Qt::ShiftModifier);
            break;
        case 5:
            view.setContentY(lineHeight);
            break;
        case 6:
            view.setContentY(1);
            break;
        }
        shown.settle();
        // Both bounds matter: more nodes than `most` means that unchanged paragraphs were made
        // again, and fewer than `fewest` that the change was not drawn.
        const quint64 made = TextView::paragraphNodesMade() - before;
        QVERIFY2(made >= quint64(fewest) && made <= quint64(most),
            qPrintable(QStringLiteral("%1 nodes made").arg(made)));
    }
};

ZORVALA_TEST(TextLayersTest);
ZORVALA_TEST(TextViewTest);
ZORVALA_TEST(TextViewDrawingTest);

#include "textview_test.moc"
