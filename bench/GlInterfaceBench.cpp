// Milliseconds per interface overlay frame under Mesa's software renderer: a full screen of
// about 150 controls (rounded panels, icons, radial and bar fills, a masked list faded by a
// canvas group) and 30 texts in Korean, English, Chinese and Japanese, one of them a clock
// rewritten every frame. glFinish ends each frame so the time is the real work.
// LOOKABOUT_BENCH_CAPTURE=overlay.png writes the first frame drawn, to see what is measured.
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Png.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/render/gl/OffscreenGl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace engine;

// The context is created on the first call and kept in a function-local static, so later calls get
// the same pointer. A failed creation is kept too: it is not tried again, and each call copies the
// same reason into whyNot and returns null.
OffscreenGl* SharedGl(std::string& whyNot) {
    static std::string reason;
    static OffscreenGl* gl = OffscreenGl::Create(reason).release();
    whyNot = reason;
    return gl;
}

// The constructor builds the whole screen and makes its scene the current one; the destructor
// clears that again, so only one of these should live at a time.
class OverlayScreen {
public:
    OverlayScreen() {
        Scene::SetCurrent(&scene);
        GameObject& canvasObject = scene.CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>();
        Transform& root = canvasObject.GetTransform();
        GameObject& list = Rect(root, {0, -100}, {1040, 1500});
        list.AddComponent<RectMask>();
        list.AddComponent<CanvasGroup>().alpha = 0.95f;
        const char* sprites[] = {"rounded", "circle", "coin", "star", "heart", "gauge", "ring"};
        // Ten columns 100 apart and fifteen rows 110 apart, in the list's own space: image 0 sits
        // at (-450, -800), image 149 at (450, 740).
        for (int i = 0; i < 150; ++i) {
            const glm::vec2 at(-450.0f + 100.0f * static_cast<float>(i % 10),
                               -800.0f + 110.0f * static_cast<float>(i / 10));
            Image& image = Rect(list.GetTransform(), at, {92, 92}).AddComponent<Image>();
            image.sprite = sprites[i % 7];
            image.color = {1.0f, 0.6f + 0.02f * static_cast<float>(i % 10), 0.8f, 1.0f};
            // Fourteen images are filled ones, from 0 to 143. As 11 and 7 share no factor, they go
            // through all seven sprites.
            if (i % 11 == 0) {
                image.type = ImageType::Filled;
                image.SetFillAmount(0.65f);
            }
        }
        const char* words[] = {"안녕하세요 이웃", "Hello, neighbour", "你好邻居", "こんにちは",
                               "<color=orange>골드</color> ×2 <size=70%>today</size>"};
        // Three columns and ten rows, the last row two labels long. The clock below makes the
        // thirtieth text.
        for (int i = 0; i < 29; ++i) {
            const glm::vec2 at(-340.0f + 340.0f * static_cast<float>(i % 3),
                               -760.0f + 150.0f * static_cast<float>(i / 3));
            Label(list.GetTransform(), at, words[i % 5]);
        }
        // A child of the canvas rather than the list, so neither the list's mask nor its group's
        // alpha applies to the clock.
        clock = &Label(root, {0, 860}, "0 : 30");
        clock->fontSize = 90.0f;
        clock->Reserve(32);
        scene.Awaken();
    }
    ~OverlayScreen() { Scene::SetCurrent(nullptr); }

    GameObject& Rect(Transform& parent, glm::vec2 centre, glm::vec2 size) {
        GameObject& object = scene.CreateObject("item", &parent);
        object.AddComponent<RectTransform>().sizeDelta = size;
        object.GetTransform().SetLocalPosition({centre.x, centre.y, 0});
        return object;
    }
    Text& Label(Transform& parent, glm::vec2 centre, const char* words) {
        Text& text = Rect(parent, centre, {330, 70}).AddComponent<Text>();
        text.SetText(words);
        text.fontSize = 40.0f;
        text.color = {0.25f, 0.22f, 0.35f, 1.0f};
        text.alignment = TextAnchor::MiddleCenter;
        return text;
    }

    Scene scene;
    Text* clock = nullptr;
};

void BM_InterfaceOverlay(benchmark::State& state) {
    std::string whyNot;
    OffscreenGl* gl = SharedGl(whyNot);
    if (!gl) {
        state.SkipWithError(("no GL context: " + whyNot).c_str());
        return;
    }
    const int width = static_cast<int>(state.range(0));
    // 540 gives 960 and 1080 gives 1920, both without a remainder.
    const int height = width * 16 / 9;
    Screen::SetSize(width, height);
    OverlayScreen screen;
    gl->MakeCurrent();
    GlInterfacePass pass;
    gl->SetOverlay(&pass);
    gl->Render(screen.scene);  // binds the screen's framebuffer and warms the atlases
    if (const char* path = std::getenv("LOOKABOUT_BENCH_CAPTURE"))
        WritePng(gl->Capture(), std::string(path));
    // The overlay is attached only for the first frame. The loop calls the pass itself, so a full
    // scene render isn't timed, and the shared context keeps no pointer to this local pass.
    gl->SetOverlay(nullptr);
    const OverlayTarget target{{0, 0, width, height}, 0, gl->OpenGlEs()};
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The text differs from one frame to the next: frame 1 shows 0 : 58, frame 60 shows 1 :
        // 59, and the first number returns to 0 at frame 600.
        screen.clock->SetTextFormat("{} : {:02}", frame / 60 % 10, 59 - frame % 60);
        pass.DrawOverlay(screen.scene, target);
        gl->Renderer().Finish();
    }
    const auto& stats = pass.LastFrameStats();
    state.counters["images"] = stats.images;
    state.counters["texts"] = stats.texts;
    state.counters["glyphs"] = stats.glyphs;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["vertices"] = stats.vertices;
    // The context is made current before pass, a local, is destroyed on return.
    gl->MakeCurrent();
}
BENCHMARK(BM_InterfaceOverlay)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace
