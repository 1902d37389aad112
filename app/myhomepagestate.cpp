#include "myhomepagestate.h"

#include "skrivo.h"

#include <QPointer>
#include <QtDebug>

#include <string_view>

namespace zorvala {

QString convertLatinText(const QString &latin)
{
    const Skrivo engine;
    const std::u16string cyrillic = engine.unSkrivo(
        std::u16string_view(reinterpret_cast<const char16_t *>(latin.utf16()),
            static_cast<std::size_t>(latin.size())));
    return QString(reinterpret_cast<const QChar *>(cyrillic.data()),
        static_cast<qsizetype>(cyrillic.size()));
}

MyHomePageState::MyHomePageState(QObject *parent)
    : QObject(parent)
{
}

void MyHomePageState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_latinText.addListener([this] { transliterate(); });
}

void MyHomePageState::transliterate()
{
    m_cyrillicText.setText(convertLatinText(m_latinText.text()));
}

void MyHomePageState::eraseText()
{
    m_latinText.setText(QString());
    m_cyrillicText.setText(QString());
}

void MyHomePageState::copyTransliterated()
{
    m_clipboard->setText(m_cyrillicText.text(),
        [screen = QPointer<MyHomePageState>(this)](const ClipboardAnswer &answer) {
            if (!answer.written) {
                qWarning().noquote() << "The copy to the clipboard failed:" << answer.error;
                return;
            }
            if (screen)
                screen->m_notices.show(copiedNotice());
        });
}

} // namespace zorvala
