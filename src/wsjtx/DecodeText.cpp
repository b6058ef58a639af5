#include "wsjtx/DecodeText.h"

#include <QList>
#include <optional>

namespace wsjtx {

namespace {

bool isLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool inRange(QChar c, char16_t first, char16_t last) {
    const QChar upper = c.toUpper();
    return upper >= first && upper <= last;
}

bool allOf(QStringView word, bool (*test)(QChar)) {
    for (QChar c : word) {
        if (!test(c)) return false;
    }
    return !word.isEmpty();
}

// A call as messages carry it: letters, digits and at most two "/" parts (prefix and suffix),
// with a digit and a letter somewhere, and no grid shape of its own.
bool isCall(QStringView word) {
    if (word.size() < 3 || word.size() > 13 || isMessageGrid(word) || word == u"RR73") {
        return false;
    }
    bool digit = false;
    bool letter = false;
    int slashes = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        if (isDigit(c)) {
            digit = true;
        } else if (isLetter(c)) {
            letter = true;
        } else if (c == u'/' && i > 0 && i + 1 < word.size() && word[i - 1] != u'/') {
            ++slashes;
        } else {
            return false;
        }
    }
    return digit && letter && slashes <= 2;
}

// A call word, hashed or not: "<K1ABC>" gives "K1ABC"; "<...>" is a call word that names no
// one (empty). Not a call word: nothing.
std::optional<QString> callWord(QStringView word) {
    if (word.size() >= 2 && word.front() == u'<' && word.back() == u'>') {
        const QStringView inner = word.mid(1, word.size() - 2);
        if (inner == u"...") return QString();
        if (isCall(inner)) return inner.toString();
        return std::nullopt;
    }
    if (isCall(word)) return word.toString();
    return std::nullopt;
}

// "TEST", "NA", "DX", "EU", "145": what a CQ may name before the caller.
bool isCqModifier(QStringView word) {
    return (word.size() <= 4 && allOf(word, isLetter)) ||
           (word.size() == 3 && allOf(word, isDigit));
}

// A report "-11", "+05", "R-09", "R+12".
bool isReport(QStringView word) {
    if (word.startsWith(u'R')) word = word.mid(1);
    return word.size() == 3 && (word[0] == u'-' || word[0] == u'+') && isDigit(word[1]) &&
           isDigit(word[2]);
}

// The EU VHF contest exchange: a report of two digits and a serial of four.
bool isSerialExchange(QStringView word) { return word.size() == 6 && allOf(word, isDigit); }

// The decoder's own marks after the message: Q65 "q0".."q3", FT8 "a1".."a7", "?".
bool isDecoderTag(QStringView word) {
    return word == u"?" ||
           (word.size() == 2 && (word[0] == u'Q' || word[0] == u'A') && isDigit(word[1]));
}

QString programGrid(QStringView grid) {
    QString text = grid.left(4).toString().toUpper();
    if (grid.size() == 6) text += grid.mid(4).toString().toLower();
    return text;
}

}  // namespace

bool isMessageGrid(QStringView text) {
    if (text.size() != 4 && text.size() != 6) return false;
    if (!inRange(text[0], u'A', u'R') || !inRange(text[1], u'A', u'R') || !isDigit(text[2]) ||
        !isDigit(text[3])) {
        return false;
    }
    if (text.size() == 6 && (!inRange(text[4], u'A', u'X') || !inRange(text[5], u'A', u'X'))) {
        return false;
    }
    return text.compare(u"RR73", Qt::CaseInsensitive) != 0;
}

DecodedStation parseDecodeText(QStringView text) {
    const QString upper = text.toString().toUpper();
    QList<QStringView> words = QStringView(upper).split(u' ', Qt::SkipEmptyParts);
    while (words.size() > 2 && isDecoderTag(words.back())) words.removeLast();

    DecodedStation station;
    if (words.size() < 2) return station;
    if (words[0] == u"CQ") {
        qsizetype next = 1;
        if (words.size() >= 3 && isCqModifier(words[1])) next = 2;
        const auto call = callWord(words[next]);
        const qsizetype rest = words.size() - next - 1;
        if (!call || rest > 1) return station;
        if (rest == 1 && !isMessageGrid(words.back())) return station;
        station.call = *call;
        station.cq = true;
        if (rest == 1) station.grid = programGrid(words.back());
        return station;
    }

    // A directed message: TO FROM and what FROM says to TO. "QRZ" and "DE" stand in for TO.
    const bool toIsWord = words[0] == u"QRZ" || words[0] == u"DE";
    if (!toIsWord && !callWord(words[0])) return station;
    const auto from = callWord(words[1]);
    if (!from || from->isEmpty()) return station;
    qsizetype i = 2;
    if (i < words.size() && words[i] == u"R" && i + 1 < words.size()) ++i;
    bool exchange = false;
    if (i < words.size() && isSerialExchange(words[i])) {
        exchange = true;
        ++i;
    }
    QString grid;
    if (i < words.size()) {
        const QStringView last = words[i];
        if (isMessageGrid(last) && (last.size() == 4) != exchange) {
            grid = programGrid(last);
        } else if (exchange ||
                   !(isReport(last) || last == u"RR73" || last == u"RRR" || last == u"73")) {
            return station;
        }
        ++i;
    } else if (exchange) {
        return station;
    }
    if (i != words.size()) return station;
    station.call = *from;
    station.grid = grid;
    return station;
}

}  // namespace wsjtx
