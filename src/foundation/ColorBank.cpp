/*
 * Builds the shared colour bank on first request, taking both note pictures from the running
 * engine's resources.
 */
#include "foundation/ColorBank.h"

#include "platform/Engine.h"
#include "platform/Resources.h"

ColorBank& ColorBank::Instance() {
    static ColorBank bank;
    return bank;
}

ColorBank::ColorBank() {
    engine::Resources& res = engine::Engine::current().resources();
    KeyNoteSprite = res.picture("Images/KeyTone_Note");
    NormalNoteSprite = res.picture("Images/Solo_Note");
}
