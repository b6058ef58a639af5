#include "ui/stations/CallMatcher.h"

#include "ui/ListBox.h"

#include <QStringView>

#include <algorithm>

namespace ui {

namespace {

bool isOperator(QChar ch) {
    static constexpr QStringView kOperators = u"\\^$.|?*+()[]{}";
    return kOperators.contains(ch);
}

bool isQuantifier(QChar ch) { return ch == u'?' || ch == u'*' || ch == u'+' || ch == u'{'; }

// \E, \Q, a comment or an option setting: matches nothing, so a quantifier after it applies
// to the character before it ("AB\E?" is "AB?").
bool beginsWithEmptyConstruct(const QString& rest) {
    static const QRegularExpression kEmpty(
        QStringLiteral("^(?:\\\\[EQ]|\\(\\?#|\\(\\?[a-zA-Z^-]*\\))"));
    return kEmpty.match(rest).hasMatch();
}

// Characters a point may not stand for under one of the engine's line-break conventions, and
// the halves of a pair that a point takes as one character: the engine decides those.
bool needsEngine(QChar ch) {
    return ch.isSurrogate() || ch == u'\n' || ch == u'\r' || ch == u'\v' || ch == u'\f' ||
           ch == QChar(0x85) || ch == QChar(0x2028) || ch == QChar(0x2029);
}

// pattern with the match limit among its leading settings ("(*UTF)", "(*LIMIT_MATCH=9)"):
// they must stand before everything else, and of two limits the engine takes the last, so
// ours goes after the pattern's own.
QString withMatchLimit(const QString& pattern, int limit) {
    static const QRegularExpression kSettings(QStringLiteral(
        "^(?:\\(\\*(?!(?:ACCEPT|COMMIT|F|FAIL|PRUNE|SKIP|THEN)\\))[A-Z_]+(?:=[0-9]+)?\\))*"));
    const qsizetype end = kSettings.match(pattern).capturedLength(0);
    return pattern.left(end) + QStringLiteral("(*LIMIT_MATCH=%1)").arg(limit) + pattern.mid(end);
}

}  // namespace

// The limit goes into the pattern: QRegularExpression offers no match context, and a
// pattern's own limit is honoured by the compiled (JIT) search too. The typed pattern is
// compiled as well, so that an invalid one is reported exactly as the engine words it.
CallMatcher::CallMatcher(const QString& pattern)
    : regex_(pattern), limited_(withMatchLimit(pattern, kMatchLimit)), pattern_(pattern) {
    qsizetype end = 0;
    while (end < pattern.size() && !isOperator(pattern[end])) ++end;
    literal_ = end == pattern.size();
    prefix_ = pattern.left(end);
    if (literal_) return;
    dotted_ = std::all_of(pattern.begin(), pattern.end(), [](QChar ch) {
        return ch == u'.' || (!isOperator(ch) && !ch.isSurrogate());
    });
    // An alternative anywhere may begin differently; a quantifier makes the character before
    // it optional, so neither can be part of what every match starts with.
    if (pattern.contains(u'|') || beginsWithEmptyConstruct(pattern.mid(end))) {
        prefix_.clear();
    } else if (isQuantifier(pattern[end]) && !prefix_.isEmpty()) {
        prefix_.chop(prefix_.back().isLowSurrogate() && prefix_.size() > 1 ? 2 : 1);
    }
}

bool CallMatcher::matches(const QString& call) const {
    return regex_.isValid() && call.startsWith(prefix_) && verdict(call) == Verdict::Match;
}

// For a call that begins with the prefix.
CallMatcher::Verdict CallMatcher::verdict(const QString& call) const {
    if (literal_) return Verdict::Match;
    return dotted_ ? dottedVerdict(call) : regexVerdict(call);
}

CallMatcher::Verdict CallMatcher::dottedVerdict(const QString& call) const {
    // Every character of the pattern takes at least one unit of the call.
    if (call.size() < pattern_.size()) return Verdict::NoMatch;
    for (qsizetype i = 0; i < pattern_.size(); ++i) {
        if (needsEngine(call[i])) return regexVerdict(call);
        if (pattern_[i] != u'.' && pattern_[i] != call[i]) return Verdict::NoMatch;
    }
    return Verdict::Match;
}

// Searched unanchored on purpose: the engine's compiled (JIT) code does not take an anchor
// given at match time and would fall back to its much slower interpreter. The engine reports
// a search it gave up (the match limit) as an invalid match.
CallMatcher::Verdict CallMatcher::regexVerdict(const QString& call) const {
    const QRegularExpressionMatch match = limited_.match(call);
    if (!match.isValid()) return Verdict::Stopped;
    return match.hasMatch() && match.capturedStart(0) == 0 ? Verdict::Match : Verdict::NoMatch;
}

CallMatcher::Matches CallMatcher::matchList(const ListBoxModel& rows) const {
    Matches found;
    if (!regex_.isValid()) {
        found.error = regex_.errorString();
        return found;
    }
    const int count = rows.size();
    for (int row = 0; row < count; ++row) {
        if (!rows.firstCellStartsWith(row, prefix_)) continue;
        const QString& call = rows.cell(row, 0);
        const Verdict verdict = this->verdict(call);
        if (verdict == Verdict::Stopped) {
            found.error = kMatchLimitMessage;
            break;
        }
        if (verdict == Verdict::Match) {
            found.calls += call;
            found.calls += u' ';
        }
    }
    return found;
}

}  // namespace ui
