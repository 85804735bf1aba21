// The data folder's settings.json: only web addresses may come out of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzFolder.h"
#include "foundation/flow/PageSettings.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    engine::Log::clear();
    const fuzz::Folder folder;
    const auto file =
        folder.put("settings.json", std::string_view(reinterpret_cast<const char*>(data), size));
    Util::PageSettings s;
    s.loadFile(file);
    if (!Util::PageSettings::isWebAddress(s.privacyPolicyUrl) ||
        !Util::PageSettings::isWebAddress(s.termsOfUseUrl)) {
        abort();  // an address the browser must never be asked to open
    }
    return 0;
}
