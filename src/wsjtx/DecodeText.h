// The sending station's call and grid in the text of a decode, in the message forms WSJT-X
// writes: "CQ [TEST|NA|DX|145|...] CALL [GRID]", "TO FROM [R] GRID|REPORT|RR73|RRR|73",
// the NA VHF contest forms with "/R", the EU VHF contest form "<TO> <FROM> [R] 570123
// IO91NP", "/P" suffixes, compound calls ("PJ4/K1ABC") and hashed calls in angle brackets.
// The grid belongs to the station that sent the message: the caller of a CQ, the second call
// of a directed message. Free text gives no call, and reports, "RR73", "RRR", "73" or a
// grid-shaped word in free text are never a grid.
#pragma once

#include <QString>
#include <QStringView>

namespace wsjtx {

struct DecodedStation {
    QString call;  // upper case as sent, suffixes kept, angle brackets removed; empty: none
    QString grid;  // "FN42" or "IO91np" (the program's letter case); empty: none sent
    bool cq = false;
};

// Q65's padding and decoder tag ("q0") and FT8's a-priori tags ("a2") are passed over.
// A hashed call the decoder has not resolved ("<...>") is no call.
DecodedStation parseDecodeText(QStringView text);

// Whether text is a 4- or 6-character Maidenhead grid as messages carry them (field letters
// A-R, digits, sub-square letters A-X, either case); "RR73" is not one.
bool isMessageGrid(QStringView text);

}  // namespace wsjtx
