#pragma once
// Shared helpers of the engine-core tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Element.h"
#include "platform/Log.h"
#include "platform/headless/Headless.h"

namespace enginetest {

using namespace engine;

/// A temporary assets folder, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("six-assets-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    /// Writes a file (creating folders) and returns its path.
    std::filesystem::path write(const std::string& rel, const std::string& bytes) const {
        auto p = path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

/// A silent 16-bit mono WAV file of the given length.
inline std::string wavBytes(double seconds, int rate = 44100) {
    const std::uint32_t frames = std::uint32_t(seconds * rate), data = frames * 2;
    std::string s;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        s += char(v & 0xff);
        s += char(v >> 8);
    };
    s += "RIFF";
    u32(36 + data);
    s += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    s += "data";
    u32(data);
    s.append(data, '\0');
    return s;
}

/// Engine on the headless backend over an empty temporary assets folder.
struct EngineFixture : ::testing::Test {
    TempDir assets;
    std::vector<std::string> log;  // outlives the engine: components may write to it until the end
    HeadlessEngine h{assets.path};
    EngineFixture() {
        Log::setEcho(false);
        Log::clear();
    }
    Element& root() { return h.screens().currentRoot(); }
    /// A child of the root placed by its bottom-left corner at (x, y), size (w, hgt).
    Element& box(Element& parent, const std::string& name, float x, float y, float w, float hgt) {
        Element& e = parent.createChild(name);
        e.rect().anchorMin = e.rect().anchorMax = {0, 0};
        e.rect().pivot = {0, 0};
        e.rect().anchoredPosition = {x, y};
        e.rect().sizeDelta = {w, hgt};
        return e;
    }
};

/// Records every pointer event it gets as "<element>:<event>".
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    unsigned mask = kPointerAll;
    explicit Recorder(std::vector<std::string>* l, unsigned m = kPointerAll) : log(l), mask(m) {}
    unsigned pointerEvents() const override { return mask; }
    void add(const char* what) { log->push_back(element().name() + ":" + what); }
    void onPointerDown(PointerEvent&) override { add("down"); }
    void onPointerUp(PointerEvent&) override { add("up"); }
    void onPointerClick(PointerEvent&) override { add("click"); }
    void onPointerEnter(PointerEvent&) override { add("enter"); }
    void onPointerExit(PointerEvent&) override { add("exit"); }
    void onBeginDrag(PointerEvent&) override { add("begindrag"); }
    void onDrag(PointerEvent&) override { add("drag"); }
    void onEndDrag(PointerEvent&) override { add("enddrag"); }
};

/// The entries of log that end with the suffix, e.g. ":enter".
inline std::vector<std::string> only(const std::vector<std::string>& log,
                                     const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& s : log)
        if (s.size() >= suffix.size() &&
            s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(s);
    return out;
}

}  // namespace enginetest
