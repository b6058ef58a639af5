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

}  // namespace

CallMatcher::CallMatcher(const QString& pattern) : regex_(pattern) {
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
    const QRegularExpressionMatch match = regex_.match(call);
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
