/*
 * Reads a time format into tokens and writes a format back with uniform quoting. Reading takes
 * several passes over one list: rawPieces cuts the string, resolveWords turns runs of letters that
 * form words into text, and resolveSeparators does the same for slashes and colons that follow
 * text. The order counts, because the separator pass looks for the literals the word pass made.
 * Only then are neighbouring literals joined, which loses the quoted flag the passes rely on, and
 * minutes told from months. NormaliseTimeFormat works from the finished tokens.
 */
#include "text/timetokens.h"

namespace sg {
namespace {

constexpr char16_t kSingleQuote = u'\'';
constexpr char16_t kDoubleQuote = u'"';

// Folds A to Z only, so an accented letter matches no format letter in either case.
char16_t fold(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

bool isFormatLetter(char16_t folded)
{
    switch (folded) {
    case u'c':
    case u'd':
    case u'e':
    case u'g':
    case u'h':
    case u'm':
    case u'n':
    case u's':
    case u't':
    case u'y':
    case u'z':
        return true;
    default:
        return false;
    }
}

bool startsWithAt(const QString &s, qsizetype i, QLatin1String word)
{
    return QStringView(s).sliced(i).startsWith(word, Qt::CaseInsensitive);
}

// Length of an "am/pm", "ampm" or "a/p" token at i, or 0.
qsizetype amPmLength(const QString &s, qsizetype i, TTimeToken::Kind *kind)
{
    if (startsWithAt(s, i, QLatin1String("am/pm"))) {
        *kind = TTimeToken::AmPm;
        return 5;
    }
    if (startsWithAt(s, i, QLatin1String("ampm"))) {
        *kind = TTimeToken::LocaleAmPm;
        return 4;
    }
    if (startsWithAt(s, i, QLatin1String("a/p"))) {
        *kind = TTimeToken::AmPm;
        return 3;
    }
    return 0;
}

// Must accept whatever the earlier branches of rawPieces accept, or the last branch there would
// swallow a token as plain text.
bool startsToken(const QString &s, qsizetype i)
{
    const QChar c = s[i];
    TTimeToken::Kind kind;
    return c == kSingleQuote || c == kDoubleQuote || c == u'/' || c == u':' ||
           isFormatLetter(fold(c)) || amPmLength(s, i, &kind) > 0;
}

// A raw token before literal words and separators are resolved. Unquoted literal text is
// split into letter and non-letter pieces so that words can be found.
struct Piece {
    TTimeToken token;
    bool quoted = false;
};

// Quoted text and am/pm markers break a run of letters, so in "h'x'" the unknown letter x does not
// turn the hour into text.
bool isLetterPiece(const Piece &p)
{
    return !p.quoted && !p.token.text.isEmpty() && p.token.text[0].isLetter() &&
           (p.token.kind == TTimeToken::Field || p.token.kind == TTimeToken::Literal);
}

void appendLiteralPieces(QList<Piece> &pieces, const QString &text)
{
    qsizetype start = 0;
    // Runs one step past the end to flush the last piece: "ok, 2" gives "ok" and ", 2".
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isLetter() != text[start].isLetter()) {
            pieces.append({{TTimeToken::Literal, text.mid(start, i - start)}, false});
            start = i;
        }
    }
}

QList<Piece> rawPieces(const QString &s)
{
    QList<Piece> pieces;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        TTimeToken::Kind amPmKind = TTimeToken::AmPm;
        if (c == kSingleQuote || c == kDoubleQuote) {
            // An unclosed quote takes the rest of the string. An empty pair still makes a piece,
            // which turns a separator after it into text before the piece itself is dropped.
            qsizetype end = s.indexOf(c, i + 1);
            if (end < 0)
                end = n;
            pieces.append({{TTimeToken::Literal, s.mid(i + 1, end - i - 1)}, true});
            i = end + 1;
        } else if (const qsizetype len = amPmLength(s, i, &amPmKind)) {
            pieces.append({{amPmKind, s.mid(i, len)}, false});
            i += len;
        } else if (c == u'/' || c == u':') {
            pieces.append(
                {{c == u'/' ? TTimeToken::DateSeparator : TTimeToken::TimeSeparator, QString(c)},
                 false});
            ++i;
        } else if (isFormatLetter(fold(c))) {
            const char16_t letter = fold(c);
            // A run keeps to one case, so "hH" is two hour fields, except for m, where "Mm" is one
            // field of two letters.
            qsizetype end = i + 1;
            while (end < n && (s[end] == c || (letter == u'm' && fold(s[end]) == u'm')))
                ++end;
            TTimeToken t{TTimeToken::Field, s.mid(i, end - i)};
            t.letter = letter;
            t.count = int(end - i);
            pieces.append({t, false});
            i = end;
        } else {
            qsizetype end = i + 1;
            while (end < n && !startsToken(s, end))
                ++end;
            appendLiteralPieces(pieces, s.mid(i, end - i));
            i = end;
        }
    }
    return pieces;
}

void makeLiteral(Piece &p)
{
    // The token is rebuilt so that no letter or count of the former field stays behind.
    p.token = TTimeToken{TTimeToken::Literal, p.token.text};
}

// A run of letters that holds a letter no format knows is a word of text.
void resolveWords(QList<Piece> &pieces)
{
    qsizetype start = 0;
    while (start < pieces.size()) {
        if (!isLetterPiece(pieces[start])) {
            ++start;
            continue;
        }
        qsizetype end = start;
        bool isWord = false;
        while (end < pieces.size() && isLetterPiece(pieces[end])) {
            // In "Date" the letters D, t and e are read as fields, but a is not, so the whole run
            // becomes text. "dmy" has fields alone and stays as it is.
            isWord = isWord || pieces[end].token.kind == TTimeToken::Literal;
            ++end;
        }
        if (isWord) {
            for (qsizetype i = start; i < end; ++i)
                makeLiteral(pieces[i]);
        }
        start = end;
    }
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// "Date: " means a colon, not the locale's time separator.
void resolveSeparators(QList<Piece> &pieces)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const TTimeToken::Kind kind = pieces[i].token.kind;
        if (kind != TTimeToken::DateSeparator && kind != TTimeToken::TimeSeparator)
            continue;
        // Unquoted blanks are looked through, so the colon in "Time :" is text as well. Going from
        // left to right lets a separator just made literal act on the next one: in "Date//" both
        // slashes become text. A separator at the very start has nothing before it and stays one.
        qsizetype before = i - 1;
        while (before >= 0 && pieces[before].token.kind == TTimeToken::Literal &&
               !pieces[before].quoted && isBlank(pieces[before].token.text))
            --before;
        if (before >= 0 && pieces[before].token.kind == TTimeToken::Literal)
            makeLiteral(pieces[i]);
    }
}

bool isLetterToken(const TTimeToken &t)
{
    if (t.kind == TTimeToken::AmPm || t.kind == TTimeToken::LocaleAmPm)
        return true;
    return t.kind == TTimeToken::Field && !IsLiteralFormatLetter(t.letter);
}

void markMinutes(QList<TTimeToken> &tokens)
{
    // The last letter that counts decides: in "mm/dd hh:mm" the first m run is the month, the
    // second the minute. Separators and text between are skipped, but a marker is not, so an m
    // after "h am/pm" is a month again.
    char16_t lastLetter = 0;
    for (TTimeToken &t : tokens) {
        if (!isLetterToken(t))
            continue;
        if (t.kind == TTimeToken::Field && t.letter == u'm' && t.count <= 2)
            t.showsMinute = lastLetter == u'h';
        lastLetter = t.kind == TTimeToken::Field ? t.letter : u'a';
    }
}

bool needsQuotes(const QString &text)
{
    for (QChar c : text) {
        if (c.isLetter() || c == u'/' || c == u':' || c == kSingleQuote || c == kDoubleQuote)
            return true;
    }
    return false;
}

// Each part is wrapped in the quote it does not contain; a part never holds both.
QString quoted(const QString &text)
{
    if (!needsQuotes(text))
        return text;
    QString out;
    QString part;
    const auto flush = [&] {
        const QChar quote = part.contains(kSingleQuote) ? kDoubleQuote : kSingleQuote;
        out += quote + part + quote;
        part.clear();
    };
    for (QChar c : text) {
        const bool both = (part.contains(kSingleQuote) || c == kSingleQuote) &&
                          (part.contains(kDoubleQuote) || c == kDoubleQuote);
        // Closes the part before it would hold both quotes: a'b"c becomes "a'b" followed by '"c'.
        if (both)
            flush();
        part += c;
    }
    if (!part.isEmpty())
        flush();
    return out;
}

} // namespace

bool IsLiteralFormatLetter(char16_t letter)
{
    return letter == u'c' || letter == u'e' || letter == u'g' || letter == u't' || letter == u'z';
}

QList<TTimeToken> TokeniseTimeFormat(const QString &format)
{
    QList<Piece> pieces = rawPieces(format);
    resolveWords(pieces);
    resolveSeparators(pieces);
    QList<TTimeToken> tokens;
    for (const Piece &p : pieces) {
        // Empty literals vanish here, joined or not.
        if (p.token.kind == TTimeToken::Literal && !tokens.isEmpty() &&
            tokens.last().kind == TTimeToken::Literal)
            tokens.last().text += p.token.text;
        else if (p.token.kind != TTimeToken::Literal || !p.token.text.isEmpty())
            tokens.append(p.token);
    }
    markMinutes(tokens);
    return tokens;
}

QString NormaliseTimeFormat(const QString &format)
{
    QString out;
    QString literal;
    for (const TTimeToken &t : TokeniseTimeFormat(format)) {
        const bool isLiteral = t.kind == TTimeToken::Literal ||
                               (t.kind == TTimeToken::Field && IsLiteralFormatLetter(t.letter));
        if (isLiteral) {
            literal += t.text;
            continue;
        }
        // Literal letters and text are gathered until a real token comes, so "t h" gives 't 'h
        // with one pair of quotes.
        out += quoted(literal);
        literal.clear();
        // Cutting changes nothing in the rendered text, as four or more d all show the full day
        // name.
        out += t.kind == TTimeToken::Field && t.letter == u'd' && t.count > 4 ? t.text.left(4)
                                                                              : t.text;
    }
    return out + quoted(literal);
}

} // namespace sg
