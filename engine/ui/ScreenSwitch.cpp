// Fading one interface screen out and the next one in.
#include "engine/ui/ScreenSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

namespace engine {
namespace {

// Swaps two screens by running two separate alpha fades side by side, each on its own canvas
// group. Both screens stop taking presses when the switch begins; the coming one gets them back as
// its fade completes, and the leaving one is deactivated as its own completes.
void Come(CanvasGroup& coming) {
    GameObject& object = coming.GetGameObject();
    // A fade from Leave still running on this screen would deactivate it on completion.
    Tweens::Kill(&coming);
    coming.blocksRaycasts = false;
    if (!object.ActiveSelf()) {
        coming.SetAlpha(0.0f);
        object.SetActive(true);
    }
    CanvasGroup* group = &coming;
    Tweens::Fade(coming, 1.0f, ScreenComeSeconds).OnComplete([group] {
        group->blocksRaycasts = true;
    });
}

void Leave(CanvasGroup& leaving) {
    Tweens::Kill(&leaving);
    leaving.blocksRaycasts = false;
    GameObject* object = &leaving.GetGameObject();
    Tweens::Fade(leaving, 0.0f, ScreenLeaveSeconds).OnComplete([object] {
        object->SetActive(false);
    });
}

}  // namespace

void SwitchScreen(CanvasGroup& leaving, CanvasGroup& coming) {
    if (&leaving == &coming) {
        Log::Warning("screen '{}' was asked to switch to itself; it is just shown",
                     coming.GetGameObject().Name());
        Come(coming);
        return;
    }
    Leave(leaving);
    Come(coming);
}

}  // namespace engine
