// A request to end the program from outside (SIGTERM from a logout, a shutdown or `kill`,
// SIGINT from Ctrl+C in the starting terminal, SIGHUP from that terminal closing) is handled
// like the user closing the main window: my station, the modes and the lists are saved before
// the program quits, instead of being lost with the process. A second request of the same
// kind ends the program at once, as if none were handled.
#pragma once

namespace ui::termination {

// Catches the three signals from now on. Call first thing in main(), before the application
// object exists, so that no request goes unheard; a request that arrives before the event loop
// runs is acted on as soon as it does. Answers false, and leaves the signals as they were,
// when the process cannot make the channel the request is passed along.
bool closeOnRequest();

// Turns a caught request into the close; needs the application object, so main() calls it
// once after making that object. A request with no main window open quits the application.
void connectToApplication();

}  // namespace ui::termination
