// What the player window, the preview and the configuration dialog share: the
// Movie list and the Settings record, both owned by the application object.
#pragma once

#include "shell/movie_list.h"
#include "shell/settings.h"

struct AppData {
    MovieList* movies = nullptr;
    Settings* settings = nullptr;
};
