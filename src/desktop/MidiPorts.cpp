#include "desktop/MidiPorts.h"

#include <rtmidi/RtMidi.h>

#include <filesystem>
#include <set>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace desktop {

namespace {

// Runs on RtMidi's thread: the engine's queue is thread-safe.
void received(double, std::vector<unsigned char>* message, void* midi) {
    if (message != nullptr && midi != nullptr)
        static_cast<engine::MidiIn*>(midi)->post(
            engine::MidiMessage(message->begin(), message->end()));
}

// RtMidi's own errors (a port that went away mid-open) are logged, never printed or thrown.
void quietErrors(RtMidiError::Type, const std::string& text, void*) {
    engine::Log::info("MIDI: " + engine::Log::escaped(text));
}

}  // namespace

MidiPorts& MidiPorts::install() {
    engine::Element& persistent = engine::Engine::current().screens().persistentRoot();
    if (engine::Element* e = persistent.find("MidiPorts"))
        if (auto* p = e->getComponent<MidiPorts>())
            return *p;
    return persistent.createChild("MidiPorts").addComponent<MidiPorts>();
}

MidiPorts::MidiPorts() = default;
MidiPorts::~MidiPorts() = default;

std::vector<std::string> MidiPorts::openPorts() const {
    std::vector<std::string> out;
    for (const auto& [name, port] : open_)
        out.push_back(name);
    return out;
}

void MidiPorts::update(float) {
    const double now = engine::Engine::current().clock().unscaledTime();
    if (unavailable_ || now < nextScan_)
        return;
    nextScan_ = now + kScanSeconds;
    scan();
}

void MidiPorts::scan() {
#ifdef __linux__
    // Without ALSA's sequencer device (a container, a system without sound) RtMidi's ALSA
    // backend would print its failure on every look: look again later without asking it.
    std::error_code ec;
    if (!probe_ && !std::filesystem::exists("/dev/snd/seq", ec)) {
        if (!saidNoSequencer_) {
            engine::Log::info("no MIDI input: this system has no ALSA sequencer (/dev/snd/seq)");
            saidNoSequencer_ = true;
        }
        return;
    }
#endif
    try {
        if (!probe_) {
            probe_ = std::make_unique<RtMidiIn>(RtMidi::UNSPECIFIED, "Six Strings");
            probe_->setErrorCallback(&quietErrors, nullptr);
        }
        std::set<std::string> present;
        const unsigned n = probe_->getPortCount();
        for (unsigned i = 0; i < n; ++i) {
            const std::string name = probe_->getPortName(i);
            // Our own client's ports and the system's announcement port carry no notes.
            if (name.empty() || name.find("Six Strings") != std::string::npos ||
                name.find("Midi Through") != std::string::npos)
                continue;
            present.insert(name);
            if (open_.count(name) != 0)
                continue;
            auto in = std::make_unique<RtMidiIn>(RtMidi::UNSPECIFIED, "Six Strings");
            in->setErrorCallback(&quietErrors, nullptr);
            in->setCallback(&received, &engine::Engine::current().midi());
            in->ignoreTypes(true, true, true);
            in->openPort(i, "Six Strings in");
            if (in->isPortOpen()) {
                engine::Log::info("MIDI input: " + engine::Log::escaped(name));
                open_.emplace(name, std::move(in));
            }
        }
        for (auto it = open_.begin(); it != open_.end();) {
            if (present.count(it->first) == 0) {
                engine::Log::info("MIDI input gone: " + engine::Log::escaped(it->first));
                it = open_.erase(it);
            } else {
                ++it;
            }
        }
    } catch (const RtMidiError& e) {
        // No MIDI system here (no ALSA sequencer in a container): nothing to look for.
        unavailable_ = true;
        engine::Log::info("no MIDI input: " + engine::Log::escaped(e.getMessage()));
    }
}

}  // namespace desktop
