// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The panes as a screen reader reads them, in the real window: the text and the caret through
// the text interface, boundaries of characters, words, sentences, lines and paragraphs,
// character boxes and hit testing where the pane draws them, edits through the editable-text
// interface, and the events that typing sends. The program runs with the toolkit's AT-SPI
// bridge on (a D-Bus session of its own), since the toolkit sends no event while no assistive
// technology listens; the events are caught here before they reach the bridge.
#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <QTextBoundaryFinder>

#include <vector>

#include "testmain.h"
#include "textview.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::unSkrivo;

namespace {

// The toolkit's own boundary search (QAccessibleTextInterface's default, which reads the whole
// text) over a whole text: the reference that the panes' search must agree with.
class WholeText : public QAccessibleTextInterface {
public:
    explicit WholeText(QString text)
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
    QString attributes(int, int *, int *) const override { return {}; }

private:
    QString m_text;
};

// One text event as assistive technology gets it.
struct TextEvent {
    QObject *object = nullptr;
    QAccessible::Event type = QAccessible::InvalidEvent;
    int position = -1;
    QString removed;
    QString inserted;
    int cursor = -1;
};

// While it lives, the accessibility events of this process are kept here instead of reaching
// the bridge.
class EventRecorder {
public:
    EventRecorder()
    {
        s_events.clear();
        m_previous = QAccessible::installUpdateHandler(&record);
    }
    ~EventRecorder()
    {
        QAccessible::installUpdateHandler(m_previous);
        s_events.clear();
    }
    EventRecorder(const EventRecorder &) = delete;
    EventRecorder &operator=(const EventRecorder &) = delete;

    // The events of one object, of the types given (all text and caret events if none).
    static std::vector<TextEvent> of(QObject *object, QList<QAccessible::Event> types = {})
    {
        std::vector<TextEvent> found;
        for (const TextEvent &event : s_events) {
            if (event.object == object && (types.isEmpty() || types.contains(event.type)))
                found.push_back(event);
        }
        return found;
    }
    static void clear() { s_events.clear(); }

    // `text` with the object's insert, remove and update events applied in turn.
    static QString replay(QObject *object, QString text)
    {
        for (const TextEvent &event : of(object,
                 {QAccessible::TextInserted, QAccessible::TextRemoved, QAccessible::TextUpdated})) {
            if (event.removed.size() > 0) {
                if (text.mid(event.position, event.removed.size()) != event.removed)
                    return QStringLiteral("<removed text not there>");
                text.remove(event.position, event.removed.size());
            }
            text.insert(event.position, event.inserted);
        }
        return text;
    }

private:
    static void record(QAccessibleEvent *event)
    {
        TextEvent kept;
        kept.object = event->object();
        kept.type = event->type();
        switch (event->type()) {
        case QAccessible::TextInserted: {
            auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
            kept.position = insert->changePosition();
            kept.inserted = insert->textInserted();
            kept.cursor = insert->cursorPosition();
            break;
        }
        case QAccessible::TextRemoved: {
            auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
            kept.position = remove->changePosition();
            kept.removed = remove->textRemoved();
            kept.cursor = remove->cursorPosition();
            break;
        }
        case QAccessible::TextUpdated: {
            auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
            kept.position = update->changePosition();
            kept.removed = update->textRemoved();
            kept.inserted = update->textInserted();
            kept.cursor = update->cursorPosition();
            break;
        }
        case QAccessible::TextCaretMoved:
            kept.cursor = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
            break;
        case QAccessible::TextSelectionChanged: {
            auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
            kept.position = selection->selectionStart();
            kept.cursor = selection->selectionEnd();
            break;
        }
        default:
            return;
        }
        s_events.push_back(kept);
    }

    static inline std::vector<TextEvent> s_events;
    QAccessible::UpdateHandler m_previous = nullptr;
};

QAccessibleInterface *accessibleOf(QQuickItem *area)
{
    return QAccessible::queryAccessibleInterface(area);
}

QAccessibleTextInterface *textOf(QQuickItem *area)
{
    QAccessibleInterface *accessible = accessibleOf(area);
    return accessible ? accessible->textInterface() : nullptr;
}

TextView *viewOf(QQuickItem *area)
{
    return qobject_cast<TextView *>(area);
}

// A rectangle of the view (its own coordinates) on the screen.
QRectF onScreen(const QQuickItem *item, const QRectF &rect)
{
    return QRectF(item->mapToGlobal(rect.topLeft()), rect.size());
}

QTextBoundaryFinder finderOf(const QString &text, QAccessible::TextBoundaryType boundary)
{
    return QTextBoundaryFinder(boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
            : boundary == QAccessible::SentenceBoundary              ? QTextBoundaryFinder::Sentence
                                                        : QTextBoundaryFinder::Grapheme,
        text);
}

// The first boundary after the start of `text` that starts or ends an item, or its end.
int firstItemEdgeAfterTheStart(const QString &text, QAccessible::TextBoundaryType boundary)
{
    QTextBoundaryFinder finder = finderOf(text, boundary);
    while (finder.toNextBoundary() >= 0 && finder.position() < text.size()) {
        if (finder.boundaryReasons()
            & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
            return int(finder.position());
    }
    return int(text.size());
}

// Whether the toolkit's own search for the item at `offset` of a whole text ends: it does
// unless no boundary that starts or ends an item lies at or before the offset (past the start).
bool searchesEnd(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    QTextBoundaryFinder finder = finderOf(text, boundary);
    finder.setPosition(offset < 0 ? text.size() : offset);
    do {
        if (finder.boundaryReasons()
            & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
            return true;
    } while (finder.toPreviousBoundary() > 0);
    return finder.position() >= 0;
}

// The texts that boundary searches run on: a column "text".
void addBoundaryTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("prose over paragraphs")
        << "Privet, mir! Kak dela?\nHorosho.  Spasibo.\n\nEshchyo odin abzac... i konec";
    QTest::newRow("right to left and mixed")
        << QString::fromUtf8("שלום עולם. מה נשמע?\nabc עברית def. Done");
    QTest::newRow("combining marks and surrogate pairs")
        << QString::fromUtf8("e\u0301te\u0301 \U0001F600 ok\u0308 z\U0001D11E.\n\U0001F600");
    QTest::newRow("tabs and empty paragraphs") << "\tone\t two\n\n\n three\t\n";
}

} // namespace

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TextAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QAccessible::setActive(true); }

    // What a screen reader reads in each pane after typing, and the caret it reports.
    void theTextInterfaceReadsThePanesAndTheCaret()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet mir"));
        QAccessibleTextInterface *latin = textOf(app.latinArea());
        QAccessibleTextInterface *cyrillic = textOf(app.cyrillicArea());
        QVERIFY(latin);
        QVERIFY(cyrillic);
        QCOMPARE(latin->characterCount(), 10);
        QCOMPARE(latin->text(0, -1), QStringLiteral("privet mir"));
        QCOMPARE(latin->text(7, 10), QStringLiteral("mir"));
        QCOMPARE(latin->cursorPosition(), 10);
        QCOMPARE(cyrillic->text(0, cyrillic->characterCount()), QStringLiteral("привет мир"));
        QCOMPARE(
            accessibleOf(app.latinArea())->text(QAccessible::Value), QStringLiteral("privet mir"));

        app.key(Qt::Key_Left);
        app.key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(latin->cursorPosition(), 8);
        QCOMPARE(latin->selectionCount(), 1);
        int start = -1;
        int end = -1;
        latin->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(8, 9));
        app.key(Qt::Key_Home);
        QCOMPARE(latin->cursorPosition(), 0);
        QCOMPARE(latin->selectionCount(), 0);

        // The caret and the selection set through the interface are the pane's.
        latin->setCursorPosition(3);
        QCOMPARE(app.latinArea()->property("cursorPosition").toInt(), 3);
        latin->setSelection(0, 7, 10);
        QCOMPARE(app.latinArea()->property("selectedText").toString(), QStringLiteral("mir"));
        latin->removeSelection(0);
        QCOMPARE(app.latinArea()->property("selectedText").toString(), QString());
    }

    void statesSayWhichPaneTakesEdits()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        const QAccessible::State latin = accessibleOf(app.latinArea())->state();
        const QAccessible::State cyrillic = accessibleOf(app.cyrillicArea())->state();
        QVERIFY(latin.editable && !latin.readOnly);
        QVERIFY(cyrillic.readOnly && !cyrillic.editable);
        for (const QAccessible::State &state : {latin, cyrillic}) {
            QVERIFY(state.focusable);
            QVERIFY(state.multiLine);
            QVERIFY(state.selectableText);
            QVERIFY(!state.invisible);
        }
        QVERIFY(latin.focused);
        QVERIFY(!cyrillic.focused);
        // The pane sits in the window's tree both ways: its parent lists it among its children.
        for (QQuickItem *area : {app.latinArea(), app.cyrillicArea()}) {
            QAccessibleInterface *accessible = accessibleOf(area);
            QAccessibleInterface *parent = accessible->parent();
            QVERIFY(parent);
            const int index = parent->indexOfChild(accessible);
            QVERIFY(index >= 0);
            QCOMPARE(parent->child(index), accessible);
        }
    }

    // The search in the paragraphs around an offset finds what the toolkit's search over the
    // whole text finds, at every offset, before, at and after it.
    void charactersWordsAndSentencesAreFoundAsInTheWholeText_data() { addBoundaryTexts(); }
    void charactersWordsAndSentencesAreFoundAsInTheWholeText()
    {
        QFETCH(QString, text);
        AppWindow app;
        QVERIFY(app.isReady());
        app.state()->latinText()->setText(text);
        QAccessibleTextInterface *pane = textOf(app.latinArea());
        QCOMPARE(pane->characterCount(), int(text.size()));
        const WholeText whole(text);
        using Search = QString (QAccessibleTextInterface::*)(
            int, QAccessible::TextBoundaryType, int *, int *) const;
        const std::pair<const char *, Search> sides[] = {
            {"before", &QAccessibleTextInterface::textBeforeOffset},
            {"at", &QAccessibleTextInterface::textAtOffset},
            {"after", &QAccessibleTextInterface::textAfterOffset},
        };
        const std::pair<const char *, QAccessible::TextBoundaryType> boundaries[] = {
            {"character", QAccessible::CharBoundary},
            {"word", QAccessible::WordBoundary},
            {"sentence", QAccessible::SentenceBoundary},
        };
        const int length = int(text.size());
        for (int offset = -1; offset <= length; ++offset) {
            for (const auto &[sideName, search] : sides) {
                for (const auto &[boundaryName, boundary] : boundaries) {
                    const bool at = search == &QAccessibleTextInterface::textAtOffset;
                    int start = -2;
                    int end = -2;
                    int wholeStart = -1;
                    int wholeEnd = -1;
                    const QString found = (pane->*search)(offset, boundary, &start, &end);
                    QString expected;
                    if (at && !searchesEnd(text, offset, boundary)) {
                        // Where the toolkit's search would not end (nothing begins or ends an
                        // item before the offset), the item runs from the start of the text.
                        wholeStart = 0;
                        wholeEnd = firstItemEdgeAfterTheStart(text, boundary);
                        expected = text.left(wholeEnd);
                    } else if (!(at && (offset == length || offset == -1))) {
                        // Nothing starts at the end of the text.
                        expected = (whole.*search)(offset, boundary, &wholeStart, &wholeEnd);
                    }
                    // The toolkit's search tells "none" by a start of -1.
                    if (wholeStart < 0)
                        wholeEnd = -1;
                    const QString where
                        = QStringLiteral("%1 %2 %3: \"%4\" %5-%6, not \"%7\" %8-%9")
                              .arg(QLatin1String(boundaryName), QLatin1String(sideName),
                                  QString::number(offset), found, QString::number(start),
                                  QString::number(end), expected, QString::number(wholeStart),
                                  QString::number(wholeEnd));
                    QVERIFY2(found == expected && start == wholeStart && end == wholeEnd,
                        qPrintable(where));
                }
            }
        }
    }

    // Lines are the pane's own lines as it wraps them: a screen reader reads a long paragraph
    // line by line as it shows, and each line's characters stand in one row.
    void linesAreThePanesWrappedLines()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.resize(600, 700);
        QString paragraph;
        for (int i = 0; i < 12; ++i)
            paragraph += QStringLiteral("slovo%1 dlinnoe ").arg(i);
        const QString text = QStringLiteral("pervaya\n") + paragraph + QStringLiteral("\nkonec");
        app.state()->latinText()->setText(text);
        QAccessibleTextInterface *pane = textOf(app.latinArea());

        QStringList lines;
        std::vector<std::pair<int, int>> bounds;
        int start = -1;
        int end = -1;
        lines << pane->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        bounds.emplace_back(start, end);
        for (;;) {
            const QString line = pane->textAfterOffset(
                bounds.back().first, QAccessible::LineBoundary, &start, &end);
            if (start < 0)
                break;
            QVERIFY(start >= bounds.back().second);
            lines << line;
            bounds.emplace_back(start, end);
            QVERIFY(lines.size() < 100);
        }
        QCOMPARE(lines.front(), QStringLiteral("pervaya"));
        QCOMPARE(lines.back(), QStringLiteral("konec"));
        QVERIFY2(lines.size() > 3, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.mid(1, lines.size() - 2).join(QString()), paragraph);

        qreal previousTop = -1;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            const auto [lineStart, lineEnd] = bounds[i];
            const QRect first = pane->characterRect(lineStart);
            QVERIFY(first.top() > previousTop);
            previousTop = first.top();
            for (int offset = lineStart; offset < lineEnd; ++offset) {
                QCOMPARE(pane->characterRect(offset).top(), first.top());
                int atStart = -1;
                int atEnd = -1;
                pane->textAtOffset(offset, QAccessible::LineBoundary, &atStart, &atEnd);
                QCOMPARE(std::pair(atStart, atEnd), bounds[i]);
            }
            if (i > 0) {
                int beforeStart = -1;
                int beforeEnd = -1;
                pane->textBeforeOffset(
                    lineStart, QAccessible::LineBoundary, &beforeStart, &beforeEnd);
                QCOMPARE(std::pair(beforeStart, beforeEnd), bounds[i - 1]);
            }
        }
    }

    void paragraphsEndAtTheirNewlines_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("after");
        // "odin\ndva\n\nchetyre": paragraphs at 0, 5, 9 and 10.
        QTest::newRow("first") << 2 << ""
                               << "odin"
                               << "dva";
        QTest::newRow("end of the first") << 4 << ""
                                          << "odin"
                                          << "dva";
        QTest::newRow("start of the second") << 5 << "odin"
                                             << "dva"
                                             << "";
        QTest::newRow("the empty one") << 9 << "dva"
                                       << ""
                                       << "chetyre";
        QTest::newRow("last") << 12 << ""
                              << "chetyre"
                              << "";
        QTest::newRow("end of the text") << 17 << ""
                                         << "chetyre"
                                         << "";
    }
    void paragraphsEndAtTheirNewlines()
    {
        QFETCH(int, offset);
        QFETCH(QString, before);
        QFETCH(QString, at);
        QFETCH(QString, after);
        AppWindow app;
        QVERIFY(app.isReady());
        app.state()->latinText()->setText(QStringLiteral("odin\ndva\n\nchetyre"));
        QAccessibleTextInterface *pane = textOf(app.latinArea());
        int start = -1;
        int end = -1;
        QCOMPARE(pane->textAtOffset(offset, QAccessible::ParagraphBoundary, &start, &end), at);
        QCOMPARE(pane->text(start, end), at);
        QCOMPARE(
            pane->textAfterOffset(offset, QAccessible::ParagraphBoundary, &start, &end), after);
        QCOMPARE(
            pane->textBeforeOffset(offset, QAccessible::ParagraphBoundary, &start, &end), before);
    }

    // The box of each character is where the pane draws it, and a point of the screen finds
    // the position the pane itself finds there: left to right, right to left and mixed.
    void characterBoxesAndHitTestingAgreeWithThePane_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("left to right") << "privet mir";
        QTest::newRow("right to left") << QString::fromUtf8("שלום עולם");
        QTest::newRow("mixed") << QString::fromUtf8("abc שלום def");
        QTest::newRow("combining marks") << QString::fromUtf8("ve\u0301rite\u0301");
        QTest::newRow("two paragraphs") << "odin\ndva";
    }
    void characterBoxesAndHitTestingAgreeWithThePane()
    {
        QFETCH(QString, text);
        AppWindow app;
        QVERIFY(app.isReady());
        app.state()->latinText()->setText(text);
        TextView *view = viewOf(app.latinArea());
        QVERIFY(view);
        QAccessibleTextInterface *pane = textOf(view);
        for (int offset = 0; offset < int(text.size()); ++offset) {
            const QRect box = pane->characterRect(offset);
            const QRectF caret = onScreen(view, view->positionToRectangle(offset));
            const QByteArray where = QByteArray::number(offset);
            QVERIFY2(std::abs(box.top() - caret.top()) <= 1, where);
            QVERIFY2(std::abs(box.height() - caret.height()) <= 1, where);
            // The caret before a character is at one of its edges.
            QVERIFY2(std::min(std::abs(box.left() - caret.left()),
                         std::abs(box.left() + box.width() - caret.left()))
                    <= 1,
                where);
            if (text[offset] != u'\n' && !text[offset].isMark())
                QVERIFY2(box.width() > 0, where);
            const QPoint caretMiddle = caret.center().toPoint();
            QCOMPARE(pane->offsetAtPoint(caretMiddle),
                view->positionAt(
                    view->mapFromGlobal(caretMiddle).x(), view->mapFromGlobal(caretMiddle).y()));
        }
        const QPoint outside = onScreen(view, QRectF(-20, -20, 1, 1)).topLeft().toPoint();
        QCOMPARE(pane->offsetAtPoint(outside), -1);
    }

    // Typing sends each inserted character with its position, Backspace the removed one, and
    // typing over a selection the replaced text: replayed on the text as it was, the events
    // give each pane's text as it is, the converted pane's too.
    void editsSendTheTextInsertedAndRemoved()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        QObject *latin = app.latinArea();
        QObject *cyrillic = app.cyrillicArea();
        EventRecorder recorder;

        app.type(QStringLiteral("privet"));
        std::vector<std::pair<int, QString>> inserts;
        for (const TextEvent &event : EventRecorder::of(latin, {QAccessible::TextInserted}))
            inserts.emplace_back(event.position, event.inserted);
        const std::vector<std::pair<int, QString>> typed
            = {{0, "p"}, {1, "r"}, {2, "i"}, {3, "v"}, {4, "e"}, {5, "t"}};
        QCOMPARE(inserts, typed);
        QCOMPARE(EventRecorder::replay(latin, QString()), app.latinShown());
        QCOMPARE(EventRecorder::replay(cyrillic, QString()), app.cyrillicShown());

        EventRecorder::clear();
        app.key(Qt::Key_Backspace);
        const auto removed = EventRecorder::of(latin, {QAccessible::TextRemoved});
        QCOMPARE(removed.size(), std::size_t(1));
        QCOMPARE(removed.front().position, 5);
        QCOMPARE(removed.front().removed, QStringLiteral("t"));
        QCOMPARE(EventRecorder::replay(cyrillic, QStringLiteral("привет")), app.cyrillicShown());

        EventRecorder::clear();
        app.key(Qt::Key_Left);
        app.key(Qt::Key_Left, Qt::ShiftModifier);
        app.key(Qt::Key_Left, Qt::ShiftModifier);
        app.type(QStringLiteral("sh"));
        QCOMPARE(app.latinShown(), QStringLiteral("prshe"));
        QCOMPARE(EventRecorder::replay(latin, QStringLiteral("prive")), app.latinShown());
        QCOMPARE(EventRecorder::replay(cyrillic, QStringLiteral("приве")), app.cyrillicShown());
    }

    // The caret's moves and the selection reach assistive technology as they happen.
    void caretMovesAndSelectionsSendEvents()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        QObject *latin = app.latinArea();
        EventRecorder recorder;
        app.type(QStringLiteral("mir"));
        auto carets = EventRecorder::of(latin, {QAccessible::TextCaretMoved});
        QVERIFY(!carets.empty());
        QCOMPARE(carets.back().cursor, 3);

        EventRecorder::clear();
        app.key(Qt::Key_Home);
        carets = EventRecorder::of(latin, {QAccessible::TextCaretMoved});
        QCOMPARE(carets.size(), std::size_t(1));
        QCOMPARE(carets.front().cursor, 0);

        EventRecorder::clear();
        app.key(Qt::Key_A, Qt::ControlModifier);
        auto selections = EventRecorder::of(latin, {QAccessible::TextSelectionChanged});
        QVERIFY(!selections.empty());
        QCOMPARE(std::pair(selections.back().position, selections.back().cursor), std::pair(0, 3));
        EventRecorder::clear();
        app.key(Qt::Key_Right);
        selections = EventRecorder::of(latin, {QAccessible::TextSelectionChanged});
        QCOMPARE(selections.size(), std::size_t(1));
        QCOMPARE(selections.front().position, selections.front().cursor);
    }

    // Edits through the editable-text interface go the way typing goes: into the Latin pane's
    // text, its conversion and its history; the Cyrillic pane offers no such interface.
    void theLatinPaneTakesEditsAndTheCyrillicPaneRefusesThem()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet"));
        QAccessibleInterface *latin = accessibleOf(app.latinArea());
        QAccessibleEditableTextInterface *editable = latin->editableTextInterface();
        QVERIFY(editable);
        editable->insertText(6, QStringLiteral(" mir"));
        QCOMPARE(app.latinShown(), QStringLiteral("privet mir"));
        editable->replaceText(0, 6, QStringLiteral("novyj"));
        QCOMPARE(app.latinShown(), QStringLiteral("novyj mir"));
        editable->deleteText(0, 6);
        QCOMPARE(app.latinShown(), QStringLiteral("mir"));
        QCOMPARE(app.cyrillicShown(), unSkrivo(QStringLiteral("mir")));
        app.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.latinShown(), QStringLiteral("novyj mir"));

        QAccessibleInterface *cyrillic = accessibleOf(app.cyrillicArea());
        QVERIFY(!cyrillic->editableTextInterface());
        cyrillic->setText(QAccessible::Value, QStringLiteral("nichego"));
        QCOMPARE(app.cyrillicShown(), unSkrivo(QStringLiteral("novyj mir")));
        latin->setText(QAccessible::Value, QStringLiteral("vsyo"));
        QCOMPARE(app.latinShown(), QStringLiteral("vsyo"));
    }

    // A screen reader asks to see a part of a long text: the pane scrolls until it shows.
    void scrollingToASubstringShowsIt()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QStringList paragraphs;
        for (int i = 0; i < 400; ++i)
            paragraphs << QStringLiteral("abzac %1").arg(i);
        const QString text = paragraphs.join(u'\n');
        app.state()->latinText()->setText(text);
        TextView *view = viewOf(app.latinArea());
        QAccessibleTextInterface *pane = textOf(view);
        const int far = int(text.indexOf(QStringLiteral("abzac 300")));
        const QRectF shownBox = QRectF(0, 0, view->width(), view->height());
        QVERIFY(!shownBox.contains(view->positionToRectangle(far)));
        pane->scrollToSubstring(far, far + 9);
        QTRY_VERIFY(shownBox.contains(view->positionToRectangle(far)));
        QVERIFY(shownBox.contains(view->positionToRectangle(far + 9)));
    }
};

ZORVALA_WINDOW_TEST(TextAccessibilityTest);

#include "textaccessibility_test.moc"
