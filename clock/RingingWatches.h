#pragma once
// Several watches of the ring as one: each hears of the ring's start and end
// in the order it was added.
#include <vector>

#include "EnginePorts.h"

namespace brontal {

class RingingWatches final : public RingingWatch {
public:
    // The watch must outlive this one.
    void add(RingingWatch& watch) { watches_.push_back(&watch); }
    void ringStarted() override {
        for (RingingWatch* watch : watches_) watch->ringStarted();
    }
    void ringEnded() override {
        for (RingingWatch* watch : watches_) watch->ringEnded();
    }

private:
    std::vector<RingingWatch*> watches_;
};

}  // namespace brontal
