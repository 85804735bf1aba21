#pragma once
// MIDI controllers through RtMidi: every input port is opened, also ones plugged in later, and
// their messages go into the engine's MIDI input.

#include <map>
#include <memory>
#include <string>

#include "platform/Component.h"

class RtMidiIn;

namespace desktop {

/// On the kept-alive element "MidiPorts" (window runs only): looks for new ports once a second.
class MidiPorts : public engine::Component {
  public:
    /// Seconds between two looks at the system's port list.
    static constexpr double kScanSeconds = 1.0;

    /// Makes the kept-alive element on the current engine (once).
    static MidiPorts& install();
    MidiPorts();
    ~MidiPorts() override;

    void update(float dt) override;
    /// Names of the ports open now.
    std::vector<std::string> openPorts() const;

  private:
    void scan();
    std::unique_ptr<RtMidiIn> probe_;  // lists the ports
    std::map<std::string, std::unique_ptr<RtMidiIn>> open_;
    double nextScan_ = 0;
    bool unavailable_ = false;
    bool saidNoSequencer_ = false;
};

}  // namespace desktop
