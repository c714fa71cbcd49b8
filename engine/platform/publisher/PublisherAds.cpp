// The client-event listeners of the publisher SDK's ads.
#include "engine/platform/publisher/PublisherAds.h"

#include <algorithm>

namespace engine {

void PublisherAds::RegisterClientEventListener(int type, ClientEventListener* listener) {
    if (!listener) return;
    const std::pair<int, ClientEventListener*> entry{type, listener};
    if (std::find(_listeners.begin(), _listeners.end(), entry) == _listeners.end())
        _listeners.push_back(entry);
}

void PublisherAds::UnregisterClientEventListener(int type, ClientEventListener* listener) {
    std::erase(_listeners, std::pair<int, ClientEventListener*>{type, listener});
}

void PublisherAds::RaiseClientEvent(int type, EventArgs args) {
    // By index and from the back, so a listener that unregisters while told skips no other.
    for (std::size_t i = _listeners.size(); i-- > 0;) {
        if (i >= _listeners.size()) continue;
        const auto [listenerType, listener] = _listeners[i];
        if (listenerType == type) listener->OnClientEvent(type, args);
    }
}

}  // namespace engine
