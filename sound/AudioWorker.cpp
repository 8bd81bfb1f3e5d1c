#include "sound/AudioWorker.h"

#include <system_error>

namespace brontal {

void AudioWorker::run(const std::function<void()>& task) {
    finish();
    try {
        thread_ = std::thread(task);
    } catch (const std::system_error&) {
        task();  // late rather than never
    }
}

void AudioWorker::finish() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

}  // namespace brontal
