#pragma once

#include <QList>
#include <QString>

namespace sg {

// One token of a time format, read left to right.
struct TTimeToken {
    enum Kind {
        Literal,       // text shown as written
        Field,         // a run of one format letter: "yyyy", "mm", "d", ...
        AmPm,          // "am/pm" or "a/p": one half of the token as written
        LocaleAmPm,    // "ampm": the locale's AM or PM text
        DateSeparator, // "/"
        TimeSeparator, // ":"
    };
    Kind kind = Literal;
    QString text;             // as written; a literal without its quotes
    char16_t letter = 0;      // Field: the format letter in lower case
    int count = 0;            // Field: how many letters
    bool showsMinute = false; // Field "m"/"mm" that follows an hour: shows the minute

    bool operator==(const TTimeToken &) const = default;
};

// The tokens of a format. Quoted runs, runs of text that contain other letters than format
// letters (a word such as "Date"), and a separator that follows literal text are literals;
// consecutive literals are joined into one.
QList<TTimeToken> TokeniseTimeFormat(const QString &format);

// Format letters that render as literal text: c, e, g, t and z.
bool IsLiteralFormatLetter(char16_t letter);

// The canonical form of a format: "d" runs longer than four become four, the literal letters
// c/e/g/t/z and all literal text are quoted together; text that cannot be taken for a token
// (spaces, digits, punctuation) stays unquoted. A literal that holds a single quote is
// wrapped in double quotes.
QString NormaliseTimeFormat(const QString &format);

} // namespace sg
