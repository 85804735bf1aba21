// sixstrings: the guitar practice app.
#include <SDL.h>

#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::runApp(argc > 0 ? argv[0] : "sixstrings", args);
}
