// Finding stored calls by their first characters while a call is typed. The typed text is a
// regular expression of Qt's engine, used as typed (no escaping, no anchoring, the engine's
// default options, so letter case matters); a call matches when the engine's first match in
// it begins at the call's first character. A pattern made of ordinary characters only (the
// usual case: letters, digits, "/") is the same as a plain prefix comparison, which is what
// keeps a scan of 100,000 calls within a fraction of a frame. Points among ordinary
// characters ("." lists every call) are compared character by character as well, handing only
// the calls the comparison cannot settle (line breaks, surrogate pairs) to the engine; other
// patterns are first narrowed by the ordinary characters they must begin with. A pattern whose
// first operator is a construct that matches nothing (\E, \Q, a comment, an option setting)
// is handed to the engine whole, as a quantifier after it applies to the character before.
//
// The engine's work on one call is capped at kMatchLimit steps, so that a pattern that
// backtracks badly ("(A+)+B") cannot freeze the window. A call that needs more is an error of
// the engine, as an invalid pattern is: the scan stops there and reports it.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace ui {

class ListBoxModel;

class CallMatcher {
  public:
    // Backtracking steps the engine may take on one call (its match limit). Ordinary patterns
    // stay far below it with or without the engine's compiled (JIT) code: 36 alternatives
    // repeated to the end, "(A|B|...|9)+$", take about 630 steps on a 16-character call that
    // does not match and 7,500 on a 200-character one in the interpreter. Runaway patterns
    // reach it within a call or two, and then the scan stops.
    static constexpr int kMatchLimit = 10000;
    // The engine's message for a search that went past the limit.
    static inline const QString kMatchLimitMessage = QStringLiteral("match limit exceeded");

    struct Matches {
        QString calls;  // the matching calls in row order, each followed by one blank
        QString error;  // the engine's message when it stopped the scan; empty otherwise
    };

    explicit CallMatcher(const QString& pattern);

    // false for a pattern the engine rejects; errorString() is then the engine's message.
    bool isValid() const { return regex_.isValid(); }
    QString errorString() const { return regex_.errorString(); }

    // Always false for an invalid pattern, and for a call past the match limit.
    bool matches(const QString& call) const;

    // The calls of column 0 of rows that match, in row order, each followed by one blank
    // ("Q1AB Q1CD "). An invalid pattern gives no calls and its message; a call past the match
    // limit stops the scan there, giving the calls found before it and kMatchLimitMessage.
    Matches matchList(const ListBoxModel& rows) const;

  private:
    enum class Verdict { NoMatch, Match, Stopped };
    Verdict verdict(const QString& call) const;
    Verdict regexVerdict(const QString& call) const;
    // The verdict of a pattern of ordinary characters and points.
    Verdict dottedVerdict(const QString& call) const;

    QRegularExpression regex_;    // as typed: whether it is valid, and the engine's message
    QRegularExpression limited_;  // the same with the match limit, used for matching
    QString prefix_;              // every match starts with these characters
    bool literal_ = true;         // the pattern is its prefix: no operator at all
    bool dotted_ = false;         // ordinary characters and points, no surrogate pair
    QString pattern_;
};

}  // namespace ui
