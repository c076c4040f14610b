// Opening SDL's video on a real screen, and what happens when the screen's
// server goes away.
#pragma once

// Starts SDL's video with a driver that shows windows on a screen (X11 or
// Wayland), never an off-screen or dummy one. Once connected to an X server,
// losing that connection ends the process with status 1 and one line on
// standard error. False when no such driver starts.
bool OpenScreenVideo();
