#pragma once
// The window's icon: the application's own, the one the desktop entry names, from the bundle.

struct SDL_Window;

// A bundle without the icon leaves the window without one, with a line in the debug log.
void setWindowIcon(SDL_Window* window);
