#pragma once
// The slow steps of SDL's audio, done on a thread of their own so that the
// user-interface thread does not wait for them: closing a device, which
// lets its last buffers drain before it returns (two buffers and the one
// under way: a quarter of a second with the long buffers of a ringing
// alarm), and moving a sound onto a device of long buffers, which closes
// the one it leaves.
//
// SDL's audio is used by one thread at a time all the same: the owner calls
// finish() before every use of its own, and a task does not use what the
// owner may touch meanwhile. One task runs at a time.
#include <functional>
#include <thread>

namespace brontal {

class AudioWorker {
public:
    AudioWorker() = default;
    ~AudioWorker() { finish(); }
    AudioWorker(const AudioWorker&) = delete;
    AudioWorker& operator=(const AudioWorker&) = delete;

    // Runs task on the worker's thread, once a task under way is done; where
    // no thread can be had, here and now.
    void run(const std::function<void()>& task);
    // Waits until a task under way is done. Called from the task itself, it
    // returns at once.
    void finish();

private:
    std::thread thread_;
};

}  // namespace brontal
