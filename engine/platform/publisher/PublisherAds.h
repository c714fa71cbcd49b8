// The publisher SDK's banner, interstitial and big native ads, and its client ad events, as the
// game sees them on every platform.
//
// Showing the banner takes a position code ("0" is the bottom banner); repeating it is harmless.
// An interstitial or a big native ad shows only when the SDK has one ready; otherwise the call
// does nothing and reports nothing. A client-event listener registers for one event type at a
// time and hears the type and an argument list whenever the SDK raises that event, on the
// frame loop.
//
// Implementations: the house ads drawn by the game (a desktop player sees and closes them) and
// the scripted ones of tests and scripted play.
#pragma once

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The client ad events and their type numbers.
namespace AdEvent {
inline constexpr int ShowBanner = 1;
inline constexpr int HideBanner = 2;
inline constexpr int ShowInterstitial = 3;
inline constexpr int ShowVideo = 4;
inline constexpr int ShowBigNative = 5;
}  // namespace AdEvent

class PublisherAds {
public:
    using EventArgs = std::span<const std::string_view>;

    class ClientEventListener {
    public:
        virtual ~ClientEventListener() = default;
        virtual void OnClientEvent(int type, EventArgs args) = 0;
    };

    virtual ~PublisherAds() = default;

    virtual void ShowBanner(std::string_view positionCode) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsInterstitialReady() const = 0;
    // Shows an interstitial when one is ready; otherwise does nothing.
    virtual void ShowInterstitial() = 0;
    virtual bool IsBigNativeReady() const = 0;
    // Shows the big native ad when one is ready; otherwise does nothing.
    virtual void ShowBigNative() = 0;
    virtual void HideBigNative() = 0;

    // A listener registered twice for one type hears it once; unregistering what was never
    // registered does nothing.
    void RegisterClientEventListener(int type, ClientEventListener* listener);
    void UnregisterClientEventListener(int type, ClientEventListener* listener);
    int ClientEventListenerCount() const { return static_cast<int>(_listeners.size()); }

    // The service in use; null where the platform has none (every call then does nothing).
    static PublisherAds* Current() { return _current; }
    static void SetCurrent(PublisherAds* ads) { _current = ads; }

protected:
    // Tells every listener of that type; a listener may unregister while it is told.
    void RaiseClientEvent(int type, EventArgs args);

private:
    std::vector<std::pair<int, ClientEventListener*>> _listeners;
    static inline PublisherAds* _current = nullptr;
};

}  // namespace engine
