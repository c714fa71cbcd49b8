// Reading the ads' state into the report.
#include "game/ads/AdsReport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/HouseAds.h"
#include "game/ads/ADManager.h"
#include "game/ads/AdsManager.h"

namespace game {
namespace {

// Builds a JSON snapshot of the ads from three sources: the house ads' log and showing state, the
// live AdsManager's fields, and the placeholders of the scene's ADManager. ReportAds checks the
// first two and gathers everything; the helpers turn the log into an array and visibility into
// booleans. Nothing here changes the ads' state.
engine::JsonValue ReportLog(const std::vector<engine::AdLogEntry>& log) {
    engine::JsonValue entries = engine::JsonValue::array();
    for (const engine::AdLogEntry& entry : log) {
        engine::JsonValue line = engine::JsonValue::object();
        line["request"] = engine::AdRequestName(entry.request);
        line["shown"] = entry.shown;
        line["at"] = entry.at;
        entries.push_back(std::move(line));
    }
    return entries;
}

bool Shows(const engine::GameObject* object) {
    // Parents count here: an active object under an inactive parent reads false, as does null.
    return object && object->ActiveInHierarchy();
}

void ReportPlaceholders(engine::JsonValue& report) {
    const engine::Scene* scene = engine::Scene::Current();
    const ADManager* manager = scene ? scene->FindObjectOfType<ADManager>() : nullptr;
    // Without an ADManager only the "placeholders" key is missing; the rest of the report stands.
    if (!manager) return;
    engine::JsonValue shown = engine::JsonValue::object();
    // ActiveSelf reads the placeholder's own switch and ignores its parents, unlike Shows.
    shown["banner"] = manager->banner && manager->banner->ActiveSelf();
    shown["inter"] = manager->inter && manager->inter->ActiveSelf();
    shown["video"] = manager->video && manager->video->ActiveSelf();
    shown["bigNative"] = manager->bigNative && manager->bigNative->ActiveSelf();
    report["placeholders"] = std::move(shown);
}

}  // namespace

void ReportAds(engine::JsonValue& out) {
    // The cast gives null both for no SDK and for one that isn't HouseAds, so one check covers
    // both.
    const auto* ads = dynamic_cast<const engine::HouseAds*>(engine::PublisherAds::Current());
    const AdsManager* manager = AdsManager::instance;
    if (!ads || !manager) return;
    engine::JsonValue report = engine::JsonValue::object();
    report["fill"] = engine::AdFillName(ads->Fill());
    engine::JsonValue showing = engine::JsonValue::object();
    showing["banner"] = ads->BannerShowing();
    showing["bigNative"] = ads->BigNativeShowing();
    showing["interstitial"] = ads->InterstitialShowing();
    report["showing"] = std::move(showing);
    report["requests"] = ads->Log().size();
    report["log"] = ReportLog(ads->Log());
    report["ageTip"] = Shows(manager->ageTip);
    report["canShow"] = manager->canShow;
    report["waitTime"] = manager->waitTime;
    ReportPlaceholders(report);
    // Attached last, so an early return leaves out untouched, with no empty "ads" entry.
    out["ads"] = std::move(report);
}

}  // namespace game
