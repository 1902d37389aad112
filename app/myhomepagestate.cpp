#include "myhomepagestate.h"

#include "skrivo.h"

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

} // namespace zorvala
