#include "ui/stations/CallMatcher.h"

#include "ui/ListBox.h"

#include <QStringView>

namespace ui {

namespace {

bool isOperator(QChar ch) {
    static constexpr QStringView kOperators = u"\\^$.|?*+()[]{}";
    return kOperators.contains(ch);
}

bool isQuantifier(QChar ch) { return ch == u'?' || ch == u'*' || ch == u'+' || ch == u'{'; }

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
    : regex_(pattern), limited_(withMatchLimit(pattern, kMatchLimit)) {
    qsizetype end = 0;
    while (end < pattern.size() && !isOperator(pattern[end])) ++end;
    literal_ = end == pattern.size();
    prefix_ = pattern.left(end);
    if (literal_) return;
    // An alternative anywhere may begin differently; a quantifier makes the character before
    // it optional, so neither can be part of what every match starts with.
    if (pattern.contains(u'|')) {
        prefix_.clear();
    } else if (isQuantifier(pattern[end]) && !prefix_.isEmpty()) {
        prefix_.chop(prefix_.back().isLowSurrogate() && prefix_.size() > 1 ? 2 : 1);
    }
}

bool CallMatcher::matches(const QString& call) const {
    if (!regex_.isValid() || !call.startsWith(prefix_)) return false;
    if (literal_) return true;
    return regexMatches(call);
}

// Searched unanchored on purpose: the engine's compiled (JIT) code does not take an anchor
// given at match time and would fall back to its much slower interpreter.
bool CallMatcher::regexMatches(const QString& call) const {
    const QRegularExpressionMatch match = limited_.match(call);
    return match.hasMatch() && match.capturedStart(0) == 0;
}

QString CallMatcher::matchList(const ListBoxModel& rows) const {
    QString list;
    if (!regex_.isValid()) return list;
    const int count = rows.size();
    for (int row = 0; row < count; ++row) {
        if (!rows.firstCellStartsWith(row, prefix_)) continue;
        const QString& call = rows.cell(row, 0);
        if (literal_ || regexMatches(call)) {
            list += call;
            list += u' ';
        }
    }
    return list;
}

}  // namespace ui
