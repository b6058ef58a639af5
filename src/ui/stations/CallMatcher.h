// Finding stored calls by their first characters while a call is typed. The typed text is a
// regular expression of Qt's engine, used as typed (no escaping, no anchoring, the engine's
// default options, so letter case matters); a call matches when the engine's first match in
// it begins at the call's first character. A pattern made of ordinary characters only (the
// usual case: letters, digits, "/") is the same as a plain prefix comparison, which is what
// keeps a scan of 100,000 calls within a fraction of a frame. Points among ordinary
// characters ("." lists every call) are compared character by character as well, handing only
// the calls the comparison cannot settle (line breaks, surrogate pairs) to the engine; other
// patterns are first narrowed by the ordinary characters they must begin with.
//
// The engine's work on one call is capped at kMatchLimit steps, so that a pattern that
// backtracks badly ("(A+)+B") cannot freeze the window; a call whose match needs more
// counts as not matching. Real call patterns need a few dozen steps at most.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace ui {

class ListBoxModel;

class CallMatcher {
  public:
    // Backtracking steps the engine may take on one call (its match limit); 100,000 calls
    // that each use them all take a fraction of a second.
    static constexpr int kMatchLimit = 200;

    explicit CallMatcher(const QString& pattern);

    // false for a pattern the engine rejects; errorString() is then the engine's message.
    bool isValid() const { return regex_.isValid(); }
    QString errorString() const { return regex_.errorString(); }

    // Always false for an invalid pattern.
    bool matches(const QString& call) const;

    // The calls of column 0 of rows that match, in row order, each followed by one blank
    // ("Q1AB Q1CD "); empty for an invalid pattern.
    QString matchList(const ListBoxModel& rows) const;

  private:
    bool regexMatches(const QString& call) const;
    // The verdict of a pattern of ordinary characters and points.
    bool dottedMatches(const QString& call) const;

    QRegularExpression regex_;    // as typed: whether it is valid, and the engine's message
    QRegularExpression limited_;  // the same with the match limit, used for matching
    QString prefix_;              // every match starts with these characters
    bool literal_ = true;         // the pattern is its prefix: no operator at all
    bool dotted_ = false;         // ordinary characters and points, no surrogate pair
    QString pattern_;
};

}  // namespace ui
