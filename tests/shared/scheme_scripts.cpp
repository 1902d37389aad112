// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scheme_scripts.h"

#include "utf8_text.h"

namespace zorvala::testing {

std::u16string icuRules(const Skrivo &tables)
{
    std::u16string rules;
    const auto append = [&rules](std::u16string_view units) {
        for (const char16_t unit : units) {
            if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
                || (unit >= u'0' && unit <= u'9')) {
                rules.push_back(unit);
                continue;
            }
            static constexpr char16_t hex[] = u"0123456789ABCDEF";
            rules.append(u"\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                rules.push_back(hex[(unit >> shift) & 0xF]);
        }
    };
    const auto appendRule = [&](const LetterPair &pair) {
        append(pair.latin);
        rules.append(u" > ");
        append(pair.letter);
        rules.append(u";\n");
    };
    for (const LetterPair &pair : tables.compoundLetters)
        appendRule(pair);
    for (const LetterPair &pair : tables.simpleLetters)
        appendRule(pair);
    return rules;
}

std::string sedScript(const Skrivo &tables)
{
    // No sequence holds a character that sed's basic regular expressions or the s command's
    // replacement treat specially except the ones escaped here.
    const auto escaped = [](std::u16string_view units) {
        std::string text;
        for (const char unitByte : utf8FromUtf16(units)) {
            if (unitByte == '/' || unitByte == '\\' || unitByte == '&' || unitByte == '.'
                || unitByte == '*' || unitByte == '[' || unitByte == ']' || unitByte == '^'
                || unitByte == '$')
                text.push_back('\\');
            text.push_back(unitByte);
        }
        return text;
    };
    std::string script;
    for (const LetterPair &pair : tables.compoundLetters)
        script += "s/" + escaped(pair.latin) + "/" + escaped(pair.letter) + "/g\n";
    std::string from, to;
    for (const LetterPair &pair : tables.simpleLetters) {
        from += escaped(pair.latin);
        to += escaped(pair.letter);
    }
    return script + "y/" + from + "/" + to + "/\n";
}

} // namespace zorvala::testing
