// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion kept up to date edit by edit, as the window sees it: the text models' edits,
// and the screen state's live conversion against converting and setting the whole text (what
// the screen did before it converted edit by edit). The engine's tests check the conversion
// of the parts around an edit.
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "liveconversion.h"
#include "myhomepagestate.h"
#include "testmain.h"
#include "textmodel.h"

using namespace zorvala;

Q_DECLARE_METATYPE(zorvala::TextEdit)

namespace {

std::uint64_t testSeed()
{
    if (const char *fixed = std::getenv("ZORVALA_TEST_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

QByteArray replayHint(std::uint64_t seed, int step)
{
    return QByteArray("step ") + QByteArray::number(step)
        + ", replay with ZORVALA_TEST_SEED=" + QByteArray::number(seed);
}

// Rich in sequences, their near misses and overlaps ("shhch", "eh'", "Yo", ...), with line
// breaks, digits, Cyrillic letters and a character outside the Basic Multilingual Plane.
const QString sequenceAlphabet
    = QStringLiteral("SshcCEeyYouaZz'\"hh жЩ09\n") + QChar(0xD83D) + QChar(0xDE00);
// No ASCII letter at all: the engine leaves such a text as it is, quotes and apostrophes too.
const QString letterlessAlphabet = QStringLiteral("'\"09 .,\nжЩ");

QString randomText(std::mt19937_64 &rng, const QString &alphabet, qsizetype maxLength)
{
    std::uniform_int_distribution<qsizetype> length(0, maxLength);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString text(length(rng), u' ');
    for (QChar &unit : text)
        unit = alphabet[pick(rng)];
    return text;
}

// One random edit of a text: where, how much goes, what comes. Mostly a few units, as typing
// is; now and then a long paste or a long cut, so that edits span many pieces.
struct RandomEdit {
    qsizetype position;
    qsizetype removed;
    QString inserted;
};

RandomEdit randomEdit(std::mt19937_64 &rng, qsizetype size, const QString &alphabet)
{
    std::uniform_int_distribution<int> kind(0, 99);
    const int k = kind(rng);
    const qsizetype position = std::uniform_int_distribution<qsizetype>(0, size)(rng);
    qsizetype maxRemoved = k < 90 ? 3 : size;
    const qsizetype removed
        = std::uniform_int_distribution<qsizetype>(0, std::min(maxRemoved, size - position))(rng);
    const QString inserted = randomText(rng, alphabet, k < 90 ? 4 : (k < 97 ? 3000 : 0));
    return {position, removed, inserted};
}

QString applied(QString text, qsizetype position, qsizetype removed, QStringView inserted)
{
    return text.replace(position, removed, inserted.toString());
}

} // namespace

class TextModelEditTest : public QObject {
    Q_OBJECT

private slots:
    void replaceChangesTheSmallestEdit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<TextEdit>("edit");
        QTest::newRow("insert") << "privet" << 2 << 0 << "XY" << TextEdit{2, 0, 2};
        QTest::newRow("repeated unit, counted from the front")
            << "aaa" << 1 << 0 << "a" << TextEdit{3, 0, 1};
        QTest::newRow("wider than what changes")
            << "privet" << 1 << 4 << "rIve" << TextEdit{2, 1, 1};
        QTest::newRow("delete") << "privet" << 0 << 3 << "" << TextEdit{0, 3, 0};
        QTest::newRow("shorter, shared start") << "схх" << 0 << 3 << "с" << TextEdit{1, 2, 0};
        QTest::newRow("past the end clamps") << "privet" << 4 << 99 << "!" << TextEdit{4, 2, 1};
        QTest::newRow("everything, shared ends")
            << "privet" << 0 << 6 << "prIvet" << TextEdit{2, 1, 1};
        QTest::newRow("everything, from before the start")
            << "privet" << -2 << 99 << "privet!" << TextEdit{6, 0, 1};
        QTest::newRow("into the empty text") << "" << 0 << 0 << "da" << TextEdit{0, 0, 2};
        QTest::newRow("all erased") << "da" << 0 << 2 << "" << TextEdit{0, 2, 0};
    }
    void replaceChangesTheSmallestEdit()
    {
        QFETCH(QString, before);
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(TextEdit, edit);
        const qsizetype from = std::clamp<qsizetype>(position, 0, before.size());
        const qsizetype count = std::min<qsizetype>(removed, before.size() - from);
        // The units given as a view, and as a string handed over, which the model may keep.
        for (const bool moved : {false, true}) {
            TextModel model;
            model.setText(before);
            std::optional<TextEdit> seen;
            QString removedUnits;
            model.addListener([&] {
                QVERIFY(!model.previousText());
                if (model.edit()) {
                    seen = *model.edit();
                    removedUnits = model.removedText()->toString();
                }
            });
            if (moved)
                model.replace(position, removed, QString(inserted), {}, {});
            else
                model.replace(position, removed, QStringView(inserted), {}, {});
            QVERIFY(seen);
            QCOMPARE(*seen, edit);
            QCOMPARE(removedUnits, before.sliced(edit.position, edit.removed));
            QVERIFY(!model.edit());
            QCOMPARE(model.text(), applied(before, from, count, inserted));
        }
    }

    // A string that replaces the whole text becomes the text itself, uncopied; the edit is
    // still the smallest one, and the same text changes nothing but the selection.
    void aWholeReplacementKeepsTheStringHandedOver()
    {
        TextModel model;
        model.setText(QStringLiteral("da net da"));
        QString inserted = QStringLiteral("da, net, da");
        const QChar *units = inserted.constData();
        std::optional<TextEdit> seen;
        model.addListener([&] {
            if (model.edit())
                seen = *model.edit();
        });
        model.replace(-3, 99, std::move(inserted), {2, 2}, {});
        QCOMPARE(model.text(), QStringLiteral("da, net, da"));
        QCOMPARE(model.text().constData(), units);
        QCOMPARE(*seen, (TextEdit{2, 4, 6}));
        QCOMPARE(model.selection(), (TextSelection{2, 2}));

        seen.reset();
        const quint64 revision = model.textRevision();
        model.replace(0, model.text().size(), QStringLiteral("da, net, da"), {0, 1}, {});
        QVERIFY(!seen);
        QCOMPARE(model.textRevision(), revision);
        QCOMPARE(model.selection(), (TextSelection{0, 1}));

        model.replace(0, model.text().size(), QString(), {}, {});
        QCOMPARE(model.text(), QString());
        QCOMPARE(*seen, (TextEdit{0, 11, 0}));
    }

    void theRevisionCountsTextChangesOnly()
    {
        TextModel model;
        QCOMPARE(model.textRevision(), quint64(0));
        model.setText(QStringLiteral("da"));
        QCOMPARE(model.textRevision(), quint64(1));
        model.setSelection({1, 1}, {});
        model.setValue({QStringLiteral("da"), {0, 2}, {0, 1}});
        model.replace(0, 1, u"d", {}, {});
        model.setText(QStringLiteral("da"));
        QCOMPARE(model.textRevision(), quint64(1));
        model.replace(2, 0, u"!", {3, 3}, {});
        model.setValue({QStringLiteral("net"), {}, {}});
        QCOMPARE(model.textRevision(), quint64(3));
    }

    // Edits near each other in a long text, as keys typed at one place make them, against the
    // same edits applied to a plain string: the text comes out the same unit by unit, a copy of
    // it taken meanwhile stays as it was, and once the text has a gap at the place of the edits
    // they leave the units after it where they are, instead of moving them on every key.
    void editsNearEachOtherInALongText_data()
    {
        QTest::addColumn<qsizetype>("place");
        QTest::newRow("at the front") << qsizetype(0);
        QTest::newRow("in the middle") << qsizetype(50000);
        QTest::newRow("at the end") << qsizetype(100000);
    }
    void editsNearEachOtherInALongText()
    {
        QFETCH(qsizetype, place);
        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        std::uniform_int_distribution<qsizetype> pick(0, sequenceAlphabet.size() - 1);
        QString reference(100000, u' ');
        for (QChar &unit : reference)
            unit = sequenceAlphabet[pick(rng)];
        TextModel model;
        model.setText(reference);
        const QChar *lastUnit = nullptr;
        int moves = 0;
        for (int step = 0; step < 300; ++step) {
            const qsizetype size = model.size();
            const qsizetype position = std::clamp<qsizetype>(
                place + std::uniform_int_distribution<qsizetype>(-40, 40)(rng), 0, size);
            const qsizetype removed = std::uniform_int_distribution<qsizetype>(0, 3)(rng);
            // Now and then units of the text itself, as an undo of a move hands them back.
            const bool ownUnits = step % 7 == 0;
            const qsizetype ownStart = std::min<qsizetype>(position + 60, size - 3);
            const QString inserted = ownUnits ? model.units(ownStart, 3).toString()
                                              : randomText(rng, sequenceAlphabet, 4);
            const bool copyHeld = step % 50 == 0;
            const QString held = copyHeld ? model.text() : QString();
            const QString heldBefore = copyHeld ? reference : QString();
            if (ownUnits)
                model.replace(position, removed, model.units(ownStart, 3), {}, {});
            else
                model.replace(position, removed, inserted, {}, {});
            reference.replace(position, removed, inserted);
            QVERIFY2(model.size() == reference.size(), replayHint(seed, step));
            for (qsizetype i = 0; i < reference.size(); ++i) {
                if (model.at(i) != reference.at(i))
                    QFAIL(replayHint(seed, step) + " at " + QByteArray::number(i));
            }
            QVERIFY2(held == heldBefore, replayHint(seed, step));
            // The units past the place of the edits, read where they lie. They move with the
            // text made one string for a copy, and once more when an edit after that needs a
            // gap wider than the units it removed.
            const QChar *last = model.units(model.size() - 1, 1).data();
            if (lastUnit && last != lastUnit)
                ++moves;
            lastUnit = last;
        }
        if (place < 100000)
            QVERIFY2(moves <= 2 * (300 / 50), QByteArray::number(moves) + " moves");
        QCOMPARE(model.text(), reference);
    }

    // Reads of parts of the text between edits anywhere: each part is the reference's, the
    // whole text made one string between them too, and the edits after that find their place.
    void partsReadBetweenEditsAnywhere()
    {
        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        QString reference = randomText(rng, sequenceAlphabet, 3000);
        TextModel model;
        model.setText(reference);
        for (int step = 0; step < 3000; ++step) {
            const RandomEdit edit = randomEdit(rng, reference.size(), sequenceAlphabet);
            model.replace(edit.position, edit.removed, edit.inserted, {}, {});
            reference.replace(edit.position, edit.removed, edit.inserted);
            const qsizetype start
                = std::uniform_int_distribution<qsizetype>(0, reference.size())(rng);
            const qsizetype length
                = std::uniform_int_distribution<qsizetype>(0, reference.size() - start)(rng);
            QVERIFY2(model.units(start, length) == QStringView(reference).sliced(start, length),
                replayHint(seed, step));
            if (step % 10 == 0)
                QVERIFY2(model.text() == reference, replayHint(seed, step));
        }
        QCOMPARE(model.value().text, reference);
    }

    // The smallest edit found from the replacement alone is the one the two whole texts give.
    void theSmallestEditOfAReplacementIsTheDifferenceOfTheTexts()
    {
        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        const QString alphabet = QStringLiteral("aab");
        for (int step = 0; step < 20000; ++step) {
            const QString before = randomText(rng, alphabet, 12);
            const RandomEdit edit = randomEdit(rng, before.size(), alphabet);
            const QString after = applied(before, edit.position, edit.removed, edit.inserted);
            const TextDifference whole = differenceOf(before, after);
            const TextDifference local
                = differenceOf(before, edit.position, edit.removed, edit.inserted);
            QVERIFY2(local.prefix == whole.prefix && local.suffix == whole.suffix,
                replayHint(seed, step));
        }
    }
};

// The screen's state against a reference that sets the whole conversion on every change, as
// the screen did before: the same Cyrillic value after every change, notified as often, and
// changed by the same smallest edit, which is what the right pane's document receives.
class LiveScreenTest : public QObject {
    Q_OBJECT

    struct Reference {
        TextModel cyrillic;
        int notifications = 0;
    };

private slots:
    void matchesSettingTheWholeConversion_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("sequences") << sequenceAlphabet;
        QTest::newRow("without letters, then with") << letterlessAlphabet + "a";
    }
    void matchesSettingTheWholeConversion()
    {
        QFETCH(QString, alphabet);
        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        MyHomePageState state;
        state.start();
        TextModel &latin = *state.latinText();
        TextModel &cyrillic = *state.cyrillicText();

        Reference reference;
        latin.addListener([&] { reference.cyrillic.setText(convertLatinText(latin.text())); });
        reference.cyrillic.addListener([&] { ++reference.notifications; });
        int notifications = 0;
        std::optional<TextEdit> edit;
        cyrillic.addListener([&] {
            ++notifications;
            if (cyrillic.edit())
                edit = *cyrillic.edit();
        });

        std::uniform_int_distribution<int> kind(0, 99);
        for (int step = 0; step < 3000; ++step) {
            const QString before = cyrillic.text();
            edit.reset();
            const int k = kind(rng);
            if (k < 5) {
                // A selection made in the right pane, then the caret moved in the left one.
                const TextSelection all{0, static_cast<int>(cyrillic.text().size())};
                cyrillic.setSelection(all, {});
                reference.cyrillic.setSelection(all, {});
                const int caret = std::uniform_int_distribution<int>(
                    0, static_cast<int>(latin.text().size()))(rng);
                latin.setSelection({caret, caret}, {});
            } else if (k < 7) {
                latin.setText(randomText(rng, alphabet, 200));
            } else if (k < 10) {
                // The whole text replaced by a string handed over: a paste over everything, or
                // the undo of an erase.
                latin.replace(0, latin.text().size(), randomText(rng, alphabet, 3000), {}, {});
            } else {
                RandomEdit e = randomEdit(rng, latin.text().size(), alphabet);
                if (latin.text().size() > 8000)
                    e.removed = latin.text().size() - e.position;
                const int caret = static_cast<int>(e.position + e.inserted.size());
                latin.replace(e.position, e.removed, e.inserted, {caret, caret}, {});
            }
            QVERIFY2(cyrillic.value() == reference.cyrillic.value(), replayHint(seed, step));
            QVERIFY2(notifications == reference.notifications, replayHint(seed, step));
            if (edit) {
                // Replaced in place: the same units as the reference's whole-text difference.
                const TextDifference expected = differenceOf(before, cyrillic.text());
                QVERIFY2(edit->position == expected.prefix
                        && edit->removed == before.size() - expected.suffix - expected.prefix,
                    replayHint(seed, step));
            }
        }
    }

    // A conversion that missed changes (paused, or a Cyrillic text written by someone else)
    // is made whole again by the next change.
    void convertsWholeAfterMissedChanges()
    {
        MyHomePageState state;
        state.start();
        state.latinText()->setText(QStringLiteral("privet"));
        state.setConversionPaused(true);
        state.latinText()->replace(6, 0, u" mir", {}, {});
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("привет"));
        state.setConversionPaused(false);
        state.latinText()->replace(10, 0, u"!", {}, {});
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("привет мир!"));
        state.cyrillicText()->setText(QStringLiteral("x"));
        state.latinText()->replace(0, 0, u"Yo ", {}, {});
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("Ё привет мир!"));
    }
};

ZORVALA_TEST(TextModelEditTest);
ZORVALA_TEST(LiveScreenTest);

#include "liveconversion_test.moc"
