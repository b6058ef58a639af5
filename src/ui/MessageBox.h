// The one way the windows tell the user something. Every message goes through showMessage,
// so a test can install a sink and read the text instead of blocking on a modal dialog.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ui {

enum class MessageIcon {
    Caution,  // a request to the user: caution icon, one OK button, no title
    Plain,    // an informational text such as a regular-expression error: no icon
};

// The requests the calculation buttons make when the input of their mode is missing.
inline const QString kGridRequest =
    QStringLiteral("Please Enter Grid Square\n\nIn 4 or 6 digit format");
inline const QString kDecimalRequest = QStringLiteral("Please Enter LON/LAT\n\nIn Decimal Degrees");
inline const QString kDmsRequest =
    QStringLiteral("Please Enter LON/LAT\n\nIn Dergrees, Minutes, Seconds N/S - E/W");

// What a calculation of the path says when my station has nothing to complete it from.
inline const QString kMyStationRequest = QStringLiteral("Please enter my station first");

using MessageSink = std::function<void(const QString& text, MessageIcon icon)>;

// Shows text modally (or hands it to the installed sink) and returns when it is dismissed.
// The box has no visible title; assistive technology gets the name "Caution" or "Message".
void showMessage(const QString& text, MessageIcon icon = MessageIcon::Caution);

// Installs a sink that receives every message in place of the modal box; an empty sink
// restores the modal box. Returns the sink that was installed before.
MessageSink setMessageSink(MessageSink sink);

// Asks text with one button per choice (choices[0] is the default, Escape picks the last) and
// returns the index of the choice made; an installed sink answers in place of the modal box.
int askChoice(const QString& text, const QStringList& choices);

using ChoiceSink = std::function<int(const QString& text, const QStringList& choices)>;
// Installs a sink that answers every askChoice; an empty sink restores the modal box. Returns
// the sink that was installed before.
ChoiceSink setChoiceSink(ChoiceSink sink);

}  // namespace ui
