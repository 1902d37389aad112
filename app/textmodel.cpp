#include "textmodel.h"

#include <algorithm>
#include <utility>

namespace zorvala {

TextModel::TextModel(QObject *parent)
    : QObject(parent)
{
}

void TextModel::setValue(TextValue value)
{
    if (value == m_value)
        return;
    std::swap(value, m_value);
    notify(&value.text);
}

void TextModel::setText(const QString &text)
{
    setValue(TextValue{text, {}, {}});
}

void TextModel::setSelection(TextSelection selection, TextRange composing)
{
    if (selection == m_value.selection && composing == m_value.composing)
        return;
    m_value.selection = selection;
    m_value.composing = composing;
    notify(nullptr);
}

void TextModel::replace(int position, int removed, QStringView inserted,
    TextSelection selection, TextRange composing)
{
    const qsizetype size = m_value.text.size();
    const qsizetype from = std::clamp<qsizetype>(position, 0, size);
    const qsizetype count = std::clamp<qsizetype>(removed, 0, size - from);
    const bool sameText = count == inserted.size()
        && QStringView(m_value.text).sliced(from, count) == inserted;
    if (sameText) {
        setSelection(selection, composing);
        return;
    }
    m_value.text.replace(from, count, inserted.data(), inserted.size());
    m_value.selection = selection;
    m_value.composing = composing;
    notify(nullptr);
}

void TextModel::addListener(Listener listener)
{
    m_listeners.push_back(std::move(listener));
}

void TextModel::notify(const QString *previousText)
{
    const QString *outer = std::exchange(m_previousText, previousText);
    // A listener may add listeners; index rather than iterate so the vector may grow.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]();
    emit changed();
    m_previousText = outer;
}

} // namespace zorvala
