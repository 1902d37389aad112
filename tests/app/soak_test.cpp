// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A long run of seeded random edits of the Latin pane in the real window. After every edit
// both panes show their models and the Cyrillic pane shows the conversion of the Latin one;
// at the end the process holds no more memory than a bounded margin over the start.
//
//   ZORVALA_SOAK_SEED   replays a run: the seed a run prints when it starts (random otherwise)
//   ZORVALA_SOAK_EDITS  the number of edits after the warm-up (10000 unless set)
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTest>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "paneinvariant.h"
#include "recordingurlopener.h"
#include "testmain.h"
#include "textview.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::paneInvariantViolation;
using zorvala::testing::RecordingUrlOpener;

namespace {

quint64 environmentNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// The resident memory of this process in bytes, once the allocator has handed its free pages
// back: what the process holds, not what the allocator keeps in reserve.
qint64 residentBytes()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

QString mebibytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MiB");
}

// What the soak types, composes and pastes is built from these: Latin words, the sequences of
// the letters that take more than one Latin letter and their near misses, the two signs, and
// what passes through unchanged (digits, punctuation, Cyrillic, a non-ASCII Latin letter, a
// character outside the BMP, a no-break space, a tab, and line breaks of three kinds).
const QString pieces[] = {QStringLiteral("privet"), QStringLiteral("mir"), QStringLiteral("Zhenya"),
    QStringLiteral("Shhchuka"), QStringLiteral("shhch"), QStringLiteral("Shh"),
    QStringLiteral("shh"), QStringLiteral("ch"), QStringLiteral("Ch"), QStringLiteral("CH"),
    QStringLiteral("zh"), QStringLiteral("Zh"), QStringLiteral("eh'"), QStringLiteral("Eh'"),
    QStringLiteral("EH'"), QStringLiteral("yo"), QStringLiteral("Yo"), QStringLiteral("yu"),
    QStringLiteral("Yu"), QStringLiteral("ya"), QStringLiteral("Ya"), QStringLiteral("\""),
    QStringLiteral("'"), QStringLiteral("sem'ya"), QStringLiteral("ob\"yom"), QStringLiteral("qwx"),
    QStringLiteral("PRIVET"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
    QStringLiteral(", "), QStringLiteral(". "), QStringLiteral("123"), QStringLiteral("\n"),
    QStringLiteral("\r\n"), QStringLiteral("\t"), QStringLiteral("мир"), QStringLiteral("Ä"),
    QStringLiteral("\U0001F600"), QStringLiteral("\u00A0"), QStringLiteral("\u2028")};

// The keys typed one at a time: letters of both cases, the two signs, digits, punctuation and
// Return (the newline).
constexpr char typedKeys[]
    = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\"'\"'0123 ,.!\n\n";

struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Chord caretMoves[] = {
    {Qt::Key_Left, Qt::NoModifier},
    {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Up, Qt::NoModifier},
    {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},
    {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_Home, Qt::ControlModifier},
    {Qt::Key_End, Qt::ControlModifier},
    {Qt::Key_Left, Qt::ControlModifier},
    {Qt::Key_Right, Qt::ControlModifier},
    {Qt::Key_PageUp, Qt::NoModifier},
    {Qt::Key_PageDown, Qt::NoModifier},
};

const Chord selections[] = {
    {Qt::Key_Left, Qt::ShiftModifier},
    {Qt::Key_Right, Qt::ShiftModifier},
    {Qt::Key_Up, Qt::ShiftModifier},
    {Qt::Key_Down, Qt::ShiftModifier},
    {Qt::Key_Home, Qt::ShiftModifier},
    {Qt::Key_End, Qt::ShiftModifier},
    {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier},
    {Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier},
    {Qt::Key_A, Qt::ControlModifier},
};

const Chord deletions[] = {
    {Qt::Key_Backspace, Qt::NoModifier},
    {Qt::Key_Delete, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::ControlModifier},
    {Qt::Key_Delete, Qt::ControlModifier},
};

QString describe(const Chord &chord)
{
    return QKeySequence(chord.key | chord.modifiers).toString();
}

// The random edits, each an action of a user (or an input method) on the focused Latin pane.
class Editor {
public:
    Editor(AppWindow &app, quint64 seed)
        : m_app(app)
        , m_random(seed)
    {
    }

    // One random edit; returns what it did, for the report of a failure.
    QString edit()
    {
        // Every edit converts the whole text again: past this length the soak mostly cuts
        // back, so the run keeps to texts of up to a few pages.
        if (m_app.state()->latinText()->text().size() > 20'000 && bounded(3) > 0)
            return shrink();
        // Now and then the rest of the window: the drawer's erase and copy, the help sheet,
        // the footer's link. Each waits for its slides, so they stay rare.
        if (bounded(250) == 0)
            return useTheWindow();
        int roll = bounded(totalWeight());
        for (const Kind &kind : kinds) {
            roll -= kind.weight;
            if (roll < 0)
                return (this->*kind.run)();
        }
        Q_UNREACHABLE();
    }

private:
    struct Kind {
        int weight;
        QString (Editor::*run)();
    };
    static const Kind kinds[14];
    static int totalWeight()
    {
        int sum = 0;
        for (const Kind &kind : kinds)
            sum += kind.weight;
        return sum;
    }

    int bounded(int limit) { return int(m_random.bounded(limit)); }

    const QString &piece() { return pieces[bounded(int(std::size(pieces)))]; }

    QString text(int length)
    {
        QString built;
        while (built.size() < length)
            built += piece();
        return built;
    }

    QString typeKeys()
    {
        QString keys;
        for (int i = 1 + bounded(8); i > 0; --i)
            keys += QLatin1Char(typedKeys[bounded(int(sizeof typedKeys - 1))]);
        return type(keys);
    }

    // Types the printable ASCII and the newlines of a piece; a sequence such as "shhch" or
    // "eh'" arrives one key at a time, as the user types it.
    QString typePiece() { return type(piece()); }

    QString type(const QString &text)
    {
        QString typed;
        for (QChar unit : text) {
            if (unit == u'\n' || (unit.unicode() >= 0x20 && unit.unicode() < 0x7F))
                typed += unit;
        }
        m_app.type(typed);
        return QStringLiteral("type \"%1\"").arg(typed);
    }

    template <std::size_t n> QString press(const Chord (&chords)[n])
    {
        const Chord &chord = chords[bounded(int(n))];
        const int times = 1 + bounded(3);
        for (int i = 0; i < times; ++i)
            m_app.key(chord.key, chord.modifiers);
        return QStringLiteral("press %1 %2 times").arg(describe(chord)).arg(times);
    }
    QString deleteText() { return press(deletions); }
    QString moveCaret() { return press(caretMoves); }
    QString select() { return press(selections); }

    // A click somewhere in the visible part of the pane (not on its scroll bar).
    QString click()
    {
        QQuickItem *field = m_app.latinField();
        const QPoint point(
            8 + bounded(int(field->width()) - 30), 8 + bounded(int(field->height()) - 16));
        QTest::mouseClick(
            m_app.window(), Qt::LeftButton, Qt::NoModifier, field->mapToScene(point).toPoint());
        return QStringLiteral("click at %1,%2 of the pane").arg(point.x()).arg(point.y());
    }

    QString paste(const QString &text)
    {
        m_app.paste(text);
        return QStringLiteral("paste %1 units starting \"%2\"").arg(text.size()).arg(text.left(20));
    }
    QString pasteShort() { return paste(text(1 + bounded(40))); }
    QString pasteLong() { return paste(text(1'000 + bounded(9'000))); }

    QString cutOrCopy()
    {
        const bool cut = bounded(2) == 0;
        m_app.key(cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
        return cut ? QStringLiteral("Ctrl+X") : QStringLiteral("Ctrl+C");
    }

    // An input method composes a piece in steps, each a longer preedit, then commits it.
    QString composeAndCommit()
    {
        const QString composed = piece();
        for (qsizetype i = 1; i <= composed.size(); ++i)
            m_app.compose(composed.left(i));
        m_app.commitComposition(composed);
        return QStringLiteral("compose and commit \"%1\"").arg(composed);
    }

    QString composeAndCancel()
    {
        const QString composed = piece();
        m_app.compose(composed);
        m_app.cancelComposition();
        return QStringLiteral("compose and cancel \"%1\"").arg(composed);
    }

    QString undo()
    {
        const int times = 1 + bounded(3);
        for (int i = 0; i < times; ++i)
            m_app.key(Qt::Key_Z, Qt::ControlModifier);
        return QStringLiteral("Ctrl+Z %1 times").arg(times);
    }

    QString redo()
    {
        m_app.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        return QStringLiteral("Ctrl+Shift+Z");
    }

    QString erase()
    {
        m_app.state()->eraseText();
        return QStringLiteral("eraseText()");
    }

    // Records what went wrong for the run to report, and returns it as the edit's account.
    QString fail(const QString &problem)
    {
        m_problem = problem;
        return problem;
    }
    QObject *homeChild(const char *objectName) const
    {
        return m_app.homePage()->findChild<QObject *>(QLatin1String(objectName));
    }

    // Gives the keyboard back to the Latin pane if a popup took it, as a user clicks there.
    void backToThePane()
    {
        if (!m_app.latinArea()->hasActiveFocus())
            click();
    }

    QString useTheWindow()
    {
        QString done;
        QObject *drawer = m_app.drawer();
        switch (bounded(4)) {
        case 0:
        case 1: {
            const bool copy = bounded(2) == 0;
            m_app.click(m_app.homePage()->findChild<QQuickItem *>(QStringLiteral("menuButton")));
            if (!AppWindow::waitForPopup(drawer, true))
                return fail(QStringLiteral("the drawer did not open"));
            const QString cyrillic = m_app.state()->cyrillicText()->text();
            m_app.click(m_app.item(copy ? "copyButton" : "eraseButton"));
            if (!AppWindow::waitForPopup(drawer, false))
                return fail(QStringLiteral("the drawer did not close"));
            if (copy) {
                if (!QTest::qWaitFor(
                        [&] { return QGuiApplication::clipboard()->text() == cyrillic; }))
                    return fail(QStringLiteral("the drawer's copy did not reach the clipboard"));
                ++m_copies;
            }
            done
                = copy ? QStringLiteral("the drawer's copy") : QStringLiteral("the drawer's erase");
            break;
        }
        case 2: {
            QObject *sheet = m_app.helpSheet();
            m_app.click(m_app.homePage()->findChild<QQuickItem *>(QStringLiteral("helpButton")));
            if (!AppWindow::waitForPopup(sheet, true))
                return fail(QStringLiteral("the help sheet did not open"));
            m_app.key(Qt::Key_Escape);
            if (!AppWindow::waitForPopup(sheet, false))
                return fail(QStringLiteral("the help sheet did not close"));
            done = QStringLiteral("the help sheet opened and closed");
            break;
        }
        default: {
            QObject *footer = homeChild("bottomBar");
            m_app.click(footer->findChild<QQuickItem *>(QStringLiteral("link")));
            ++m_linkClicks;
            done = QStringLiteral("the footer's link");
            break;
        }
        }
        backToThePane();
        return done;
    }

public:
    // What an action on the window failed to do, if one did.
    const QString &problem() const { return m_problem; }
    int copies() const { return m_copies; }
    int linkClicks() const { return m_linkClicks; }

private:
    QString shrink()
    {
        if (bounded(2) == 0)
            return erase();
        m_app.key(Qt::Key_A, Qt::ControlModifier);
        m_app.key(Qt::Key_Delete);
        return QStringLiteral("Ctrl+A, Delete");
    }

    AppWindow &m_app;
    QRandomGenerator64 m_random;
    int m_copies = 0;
    int m_linkClicks = 0;
    QString m_problem;
};

const Editor::Kind Editor::kinds[14] = {
    {28, &Editor::typeKeys},
    {10, &Editor::typePiece},
    {12, &Editor::deleteText},
    {12, &Editor::moveCaret},
    {5, &Editor::click},
    {8, &Editor::select},
    {6, &Editor::pasteShort},
    {2, &Editor::pasteLong},
    {2, &Editor::cutOrCopy},
    {5, &Editor::composeAndCommit},
    {3, &Editor::composeAndCancel},
    {5, &Editor::undo},
    {1, &Editor::redo},
    {1, &Editor::erase},
};

// The state of the Latin pane and its model, for the report of a failure.
QString describeLatin(const AppWindow &app)
{
    const TextSelection selection = app.state()->latinText()->selection();
    QQuickItem *area = app.latinArea();
    return QStringLiteral("%1 units, model selection %2..%3, pane selection %4..%5 caret %6")
        .arg(app.state()->latinText()->text().size())
        .arg(selection.base)
        .arg(selection.extent)
        .arg(area->property("selectionStart").toInt())
        .arg(area->property("selectionEnd").toInt())
        .arg(area->property("cursorPosition").toInt());
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Drawn through OpenGL on Mesa's software driver (all Xvfb offers), the process grows
        // by some 11 KiB per edit for as long as it runs, all of it buffer storage the driver
        // allocates when the scene graph's batch renderer uploads the vertices of the text
        // (heaptrack: QSGBatchRenderer::Renderer::unmap into swrast_dri), and more the more
        // text nodes are drawn. That would drown what this soak measures, the memory of the
        // window's own items, models, documents and layouts; the toolkit's software renderer
        // draws the same items without it. The other window tests draw through OpenGL.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // Edits after which the Latin model once held another caret or selection than its pane.
    void editsKeepTheLatinModelWithItsPane_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("undo of typing over a selection puts the caret back unannounced")
            << QStringList{"type ab, ", "key Shift+Left", "key Shift+Left", "key Shift+Left",
                   "type Eh'", "key Ctrl+Z"};
        QTest::newRow("redo after it") << QStringList{"type ab, ", "key Shift+Left",
            "key Shift+Left", "key Shift+Left", "type Eh'", "key Ctrl+Z", "key Ctrl+Shift+Z"};
        QTest::newRow("undo of a composition committed after a selection")
            << QStringList{"type ab, ", "key Shift+Home", "compose E", "compose Eh", "commit Eh'",
                   "key Ctrl+Z", "key Ctrl+Z"};
        QTest::newRow("select all over a backward selection of everything turns it round")
            << QStringList{"type iEHjUzmy", "key Shift+Home", "key Ctrl+A"};
    }
    void editsKeepTheLatinModelWithItsPane()
    {
        QFETCH(QStringList, steps);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        for (const QString &step : std::as_const(steps)) {
            const QString argument = step.mid(step.indexOf(u' ') + 1);
            if (step.startsWith(QLatin1String("type "))) {
                app.type(argument);
            } else if (step.startsWith(QLatin1String("key "))) {
                const QKeyCombination chord = QKeySequence::fromString(argument)[0];
                app.key(chord.key(), chord.keyboardModifiers());
            } else if (step.startsWith(QLatin1String("compose "))) {
                app.compose(argument);
            } else if (step.startsWith(QLatin1String("commit "))) {
                app.commitComposition(argument);
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
            }
            const QString broken = paneInvariantViolation(app);
            QVERIFY2(
                broken.isEmpty(), qPrintable(QStringLiteral("after \"%1\": %2").arg(step, broken)));
        }
    }

    void randomEditsKeepTheConversionAndTheMemory()
    {
        const quint64 seed
            = environmentNumber("ZORVALA_SOAK_SEED", QRandomGenerator::global()->generate64());
        const quint64 edits = environmentNumber("ZORVALA_SOAK_EDITS", 10'000);
        const quint64 warmUp = 500;
        qInfo("Soak of %llu edits, seed %llu (replay with ZORVALA_SOAK_SEED=%llu)", edits, seed,
            seed);

        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        QVERIFY(app.latinArea()->hasActiveFocus());
        // Everything inserted into the Latin pane, for the memory its undo history keeps.
        qint64 insertedUnits = 0;
        QObject::connect(qobject_cast<TextView *>(app.latinArea()), &TextView::textEdited,
            [&insertedUnits](int, int, int added) { insertedUnits += added; });

        // The footer's link asks this opener, which opens nothing and counts the requests.
        zorvala::testing::InstalledOpener<RecordingUrlOpener> opener;
        Editor editor(app, seed);
        QStringList recent;
        QElapsedTimer clock;
        qint64 startMemory = 0;
        for (quint64 i = 0; i < warmUp + edits; ++i) {
            if (i == warmUp) {
                // The warm-up has filled the caches of fonts, glyphs, layouts and QML.
                app.state()->eraseText();
                zorvala::testing::settle(app.window());
                startMemory = residentBytes();
                insertedUnits = 0;
                clock.start();
            }
            recent << editor.edit();
            recent.last() += QStringLiteral(" (then %1)").arg(describeLatin(app));
            if (recent.size() > 12)
                recent.removeFirst();
            QString broken = editor.problem();
            if (broken.isEmpty())
                broken = paneInvariantViolation(app);
            if (!broken.isEmpty()) {
                const QString message
                    = QStringLiteral("edit %1 of the run with ZORVALA_SOAK_SEED=%2: "
                                     "%3. The last edits, oldest first:\n  %4");
                const QString edits = recent.join(QStringLiteral("\n  "));
                QFAIL(qPrintable(message.arg(i).arg(seed).arg(broken, edits)));
            }
            // Let the window draw now and then, as it does between a user's key presses.
            if (i % 100 == 99)
                zorvala::testing::settle(app.window());
        }
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(opener->requests.size(), std::size_t(editor.linkClicks()));
        qInfo("Among them %d copies from the drawer and %d clicks on the footer's link",
            editor.copies(), editor.linkClicks());
        app.state()->eraseText();
        zorvala::testing::settle(app.window());
        const qint64 endMemory = residentBytes();

        // The Latin pane keeps its undo history for as long as the window lives: every
        // unit ever inserted stays in it (2 bytes, in a buffer that grows by
        // doubling, so up to 4) and every edit leaves a few undo records. Beyond that, 8 MiB
        // for what the allocator cannot hand back (fragments of freed blocks among live ones)
        // and for caches still filling; a leak of one text or one layout per edit would take
        // far more over the run.
        const qint64 undoHistory = 4 * insertedUnits + 256 * qint64(edits);
        const qint64 margin = 8 * 1024 * 1024 + undoHistory;
        qInfo("%llu edits in %lld ms; resident memory %s after the warm-up, %s at the end "
              "(%s more); %lld units inserted, allowed %s of undo history plus 8 MiB",
            edits, elapsed, qPrintable(mebibytes(startMemory)), qPrintable(mebibytes(endMemory)),
            qPrintable(mebibytes(endMemory - startMemory)), insertedUnits,
            qPrintable(mebibytes(undoHistory)));
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed blocks in its quarantine and keeps its own pools: the
        // figures say nothing here. Its leak check at the end of the program does the work.
        Q_UNUSED(margin);
#else
        const QString growth = QStringLiteral("the process grew by %1, more than the %2 allowed");
        QVERIFY2(endMemory - startMemory <= margin,
            qPrintable(growth.arg(mebibytes(endMemory - startMemory), mebibytes(margin))));
#endif
    }
};

ZORVALA_WINDOW_TEST(SoakTest);

#include "soak_test.moc"
