// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The undo history on its own: what it keeps of each step, and that undo and redo give back
// exactly the units a step removed and inserted, whatever form they were kept in.
#include <QGuiApplication>
#include <QTest>

#include "edithistory.h"
#include "storedtext.h"
#include "testmain.h"

using namespace zorvala;

Q_DECLARE_METATYPE(zorvala::StoredText::Form)

namespace {

const QChar highSurrogate(0xD83D);
const QChar lowSurrogate(0xDE00);

QString repeated(const QString &unit, qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += unit;
    return text;
}

// The text after `change`, as the view applies it to the model.
QString applied(QString text, const EditChange &change)
{
    return text.replace(change.position, change.removed, change.inserted);
}

} // namespace

class StoredTextTest : public QObject {
    Q_OBJECT

private slots:
    void givesBackTheSameUnits_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<StoredText::Form>("form");
        using Form = StoredText::Form;
        QTest::newRow("empty") << QString() << Form::Latin1;
        QTest::newRow("ASCII") << QStringLiteral("Shchuka i yozh.\n") << Form::Latin1;
        QTest::newRow("Latin-1, its last unit too")
            << QStringLiteral("caf\u00e9 \u00ff \u00a0") << Form::Latin1;
        QTest::newRow("a NUL unit") << QString(QChar(0)) + QStringLiteral("a") << Form::Latin1;
        const QString prose = repeated(QStringLiteral("Moroz i solnce; den' chudesnyj! "), 100);
        // The scan looks at 4096 units at a time: the last of a block and the first of the next.
        const QString block(4095, u'a');
        QTest::newRow("prose with a few symbols")
            << prose + QStringLiteral("\u2014\u2025") << Form::Utf8;
        QTest::newRow("a byte-order mark first") << QStringLiteral("\ufeffprivet") << Form::Utf8;
        QTest::newRow("a surrogate pair")
            << QStringLiteral("ab") + highSurrogate + lowSurrogate << Form::Utf8;
        QTest::newRow("a pair across a block's end")
            << block + highSurrogate + lowSurrogate + u'b' << Form::Utf8;
        QTest::newRow("a lone high surrogate at the end")
            << QStringLiteral("abc\u0416") + highSurrogate << Form::Utf16;
        QTest::newRow("a lone low surrogate first")
            << QString(lowSurrogate) + QStringLiteral("abc\u0416") << Form::Utf16;
        QTest::newRow("a lone high surrogate at a block's end")
            << block + highSurrogate + u'b' << Form::Utf16;
        QTest::newRow("two high surrogates, then the low")
            << QString(highSurrogate) + highSurrogate + lowSurrogate << Form::Utf16;
        QTest::newRow("Cyrillic, as long in UTF-8")
            << QStringLiteral("\u0449\u0443\u043a\u0430") << Form::Utf16;
        QTest::newRow("CJK, longer in UTF-8") << QStringLiteral("\u4e2d\u6587") << Form::Utf16;
        QTest::newRow("mostly ASCII with Cyrillic")
            << QStringLiteral("da, \u0434\u0430 i net") << Form::Utf8;
    }
    void givesBackTheSameUnits()
    {
        QFETCH(QString, units);
        QFETCH(StoredText::Form, form);
        const StoredText stored(units);
        QCOMPARE(stored.toString(), units);
        QCOMPARE(stored.size(), units.size());
        QCOMPARE(stored.form(), form);
        QVERIFY(stored.bytes() <= units.size() * 2);
    }

    // Units added before or after keep the form where they fit it, and turn it to UTF-16
    // where they do not: the halves of a pair added apart make the pair.
    void addedUnitsKeepTheTextExact_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("before");
        const QString highHalf = QString(u'a') + highSurrogate;
        const QString lowHalf = QString(lowSurrogate) + u'b';
        QTest::newRow("Latin-1 to Latin-1")
            << QStringLiteral("moroz") << QStringLiteral(" i") << QStringLiteral("\u00e9 ");
        QTest::newRow("Latin-1, then Cyrillic")
            << QStringLiteral("moroz") << QStringLiteral(" \u0449") << QString();
        QTest::newRow("UTF-8, then Latin-1")
            << QStringLiteral("da \u2014") << QStringLiteral(" caf\u00e9")
            << QStringLiteral("\u00ff");
        QTest::newRow("the halves of a pair") << highHalf << lowHalf << QString();
        QTest::newRow("the halves of a pair, the other way")
            << lowHalf + QStringLiteral("\u2014") << QString() << highHalf;
        QTest::newRow("into nothing")
            << QString() << QStringLiteral("\u4e2d") << QStringLiteral("x");
    }
    void addedUnitsKeepTheTextExact()
    {
        QFETCH(QString, first);
        QFETCH(QString, after);
        QFETCH(QString, before);
        StoredText stored(first);
        stored.append(after);
        stored.prepend(before);
        QCOMPARE(stored.toString(), before + first + after);
        QCOMPARE(stored.size(), before.size() + first.size() + after.size());
    }

    // What the primary selection offers: the same text, as text and as UTF-8 bytes.
    void theMimeDataOffersTheText()
    {
        const QString text = QStringLiteral("Yozh \u0451\u0436 ") + highSurrogate + lowSurrogate;
        const StoredTextMimeData data(text);
        QVERIFY(data.hasText());
        QCOMPARE(data.text(), text);
        QCOMPARE(data.data(QStringLiteral("text/plain")), text.toUtf8());
        QVERIFY(!data.hasHtml());
    }
};

class EditHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // A long paste, then its erase: undone and redone on the text, they give back the exact
    // text at every step, and each step keeps only what the text does not hold.
    void undoAndRedoGiveBackTheExactText()
    {
        const QString pasted = repeated(QStringLiteral("Shchuka, yozh i moroz. "), 20000)
            + QStringLiteral("\u2014 caf\u00e9 ") + highSurrogate + lowSurrogate
            + QStringLiteral("\u0416\n");
        EditHistory history;
        QString text = QStringLiteral("da ");
        const QString start = text;

        history.record({3, {}, pasted, {3, 3}, {3, 3}, EditStep::Kind::Other});
        text += pasted;
        const QString afterPaste = text;
        QCOMPARE(history.storedBytes(), 0);

        history.record({0, text, {}, {0, int(text.size())}, {0, 0}, EditStep::Kind::Deleting});
        text.clear();
        // One byte a unit for nearly all of it.
        QVERIFY(history.storedBytes() < afterPaste.size() + 16);

        std::optional<EditChange> change = history.undo(text);
        QVERIFY(change);
        QCOMPARE(change->selection, (TextSelection{0, int(afterPaste.size())}));
        text = applied(text, *change);
        QCOMPARE(text, afterPaste);
        change = history.undo(text);
        QVERIFY(change);
        text = applied(text, *change);
        QCOMPARE(text, start);
        QVERIFY(!history.canUndo());
        QVERIFY(!history.undo(text));

        change = history.redo(text);
        QVERIFY(change);
        text = applied(text, *change);
        QCOMPARE(text, afterPaste);
        QCOMPARE(change->selection, (TextSelection{3, 3}));
        change = history.redo(text);
        QVERIFY(change);
        text = applied(text, *change);
        QCOMPARE(text, QString());
        QVERIFY(!history.redo(text));
        QVERIFY(history.canUndo());
    }

    // Backspace and Delete run into one step whose removed units are kept in order, across
    // forms; typing runs together up to a line's end.
    void joinedStepsUndoAsOne()
    {
        EditHistory history;
        QString text
            = QStringLiteral("ab\u0416cd") + highSurrogate + lowSurrogate + QStringLiteral("ef");
        const QString start = text;
        const auto removeAt = [&](qsizetype position, qsizetype count) {
            const QString removed = text.sliced(position, count);
            history.record({position, removed, {}, {}, {}, EditStep::Kind::Deleting});
            text.remove(position, count);
        };
        removeAt(7, 1); // Delete: e
        removeAt(6, 1); // Backspace: the low half
        removeAt(5, 1); // Backspace: the high half
        removeAt(5, 1); // Delete: f
        QCOMPARE(text, QStringLiteral("ab\u0416cd"));
        history.close();
        removeAt(4, 1); // after a caret move: a step of its own
        std::optional<EditChange> change = history.undo(text);
        text = applied(text, *change);
        QCOMPARE(text, QStringLiteral("ab\u0416cd"));
        change = history.undo(text);
        text = applied(text, *change);
        QCOMPARE(text, start);
        QVERIFY(!history.canUndo());
        change = history.redo(text);
        text = applied(text, *change);
        QCOMPARE(text, QStringLiteral("ab\u0416cd"));

        history.clear();
        text = QString();
        const auto type = [&](const QString &typed) {
            history.record({text.size(), {}, typed, {}, {}, EditStep::Kind::Typing});
            text += typed;
        };
        type(QStringLiteral("d"));
        type(QStringLiteral("a\n"));
        type(QStringLiteral("net"));
        change = history.undo(text);
        text = applied(text, *change);
        QCOMPARE(text, QStringLiteral("da\n"));
        change = history.undo(text);
        text = applied(text, *change);
        QCOMPARE(text, QString());
        change = history.redo(text);
        text = applied(text, *change);
        QCOMPARE(text, QStringLiteral("da\n"));
    }

    // Removed units handed over already stored (the primary selection's, when an erase removes
    // just the selection) are the ones kept, in the same memory; units of another count are not
    // taken for them.
    void removedUnitsHandedOverAreKept()
    {
        const QString text = QStringLiteral("moroz i solnce");
        const StoredTextMimeData offered(QStringView(text).sliced(6, 8));
        EditHistory history;
        history.record({6, QStringView(text).sliced(6, 8), {}, {}, {}, EditStep::Kind::Deleting},
            &offered.stored());
        QCOMPARE(history.storedBytes(), offered.stored().bytes());
        std::optional<EditChange> change = history.undo(QStringLiteral("moroz "));
        QVERIFY(change);
        QCOMPARE(applied(QStringLiteral("moroz "), *change), text);

        history.clear();
        history.record({0, QStringView(text).sliced(0, 5), {}, {}, {}, EditStep::Kind::Other},
            &offered.stored());
        change = history.undo(QStringLiteral(" i solnce"));
        QVERIFY(change);
        QCOMPARE(applied(QStringLiteral(" i solnce"), *change), text);
    }

    // Past the limit the history is dropped before the next step, which can still be undone.
    void theHistoryStaysBounded()
    {
        EditHistory history;
        const QString big(EditHistory::limit / 2 + 1, u'a');
        QString text;
        history.record({0, {}, big, {}, {}, EditStep::Kind::Other});
        text += big;
        history.record({text.size(), {}, big, {}, {}, EditStep::Kind::Other});
        text += big;
        QVERIFY(history.units() > EditHistory::limit);
        history.record({0, text, {}, {}, {}, EditStep::Kind::Other});
        const QString erased = std::exchange(text, QString());
        QCOMPARE(history.units(), erased.size());
        std::optional<EditChange> change = history.undo(text);
        QVERIFY(change);
        text = applied(text, *change);
        QCOMPARE(text, erased);
        QVERIFY(!history.canUndo());
    }

    // A text that cannot hold what the step inserted is not the one the history knows: it
    // gives nothing and is dropped.
    void aTextOutOfStepDropsTheHistory()
    {
        EditHistory history;
        history.record({2, {}, QStringLiteral("net"), {}, {}, EditStep::Kind::Other});
        QVERIFY(!history.undo(QStringLiteral("da")));
        QVERIFY(!history.canUndo());
        QVERIFY(!history.canRedo());
        QCOMPARE(history.units(), 0);
    }
};

ZORVALA_TEST(StoredTextTest);
ZORVALA_TEST(EditHistoryTest);

#include "history_test.moc"
