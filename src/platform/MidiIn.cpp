/*
 * Gathers messages under a mutex and passes them on in batches: post appends to the queue, and
 * deliver empties it and calls the handlers. The mutex guards only the queue, so add, remove and
 * deliver must run on one thread.
 */
#include "platform/MidiIn.h"

#include <algorithm>

namespace engine {

int MidiIn::add(Handler handler) {
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void MidiIn::remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void MidiIn::post(MidiMessage message) {
    if (message.empty())
        return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
}

int MidiIn::deliver() {
    std::vector<MidiMessage> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping releases the lock before handlers run, so a handler may call post; its message
        // waits for the next deliver.
        batch.swap(queue_);
    }
    for (const MidiMessage& m : batch) {
        // A handler may remove handlers: work on a copy.
        const auto handlers = handlers_;
        for (const auto& [id, h] : handlers)
            h(m);
        ++delivered_;
    }
    return int(batch.size());
}

}  // namespace engine
