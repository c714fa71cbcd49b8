// The game scene's content, wired to the managers that run it.
#include "game/core/GameScene.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/nav/Wanderer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/ads/AdsScene.h"
#include "game/core/GameManager.h"
#include "game/economy/Coin.h"
#include "game/economy/ObjectPoolManager.h"
#include "game/locations/Stage.h"
#include "game/locations/StageProp.h"
#include "game/neighbours/People.h"
#include "game/notify/NotificationConsole.h"
#include "game/scene/CharacterLook.h"
#include "game/scene/CloudBuilder.h"
#include "game/scene/NeighbourBuilder.h"
#include "game/scene/TownBuilder.h"
#include "game/sound/SoundClips.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"
#include "game/text/StringManager.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/Style.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace game {
namespace {

// The clips are made once per run and outlive every scene that plays them.
const SoundClips& Clips() {
    static const SoundClips clips;
    return clips;
}

void BuildSound(engine::Scene& scene) {
    engine::GameObject& object = scene.CreateObject("SoundManager");
    SoundManager& sound = object.AddComponent<SoundManager>();
    sound._bgmAudioSource =
        &scene.CreateObject("Music", &object.GetTransform()).AddComponent<engine::AudioSource>();
    sound._bgmAudioSource->SetLoop(true);
    sound._fxAudioSource =
        &scene.CreateObject("Effects", &object.GetTransform()).AddComponent<engine::AudioSource>();
    const SoundClips& clips = Clips();
    sound.lobbyBGM = &clips.LobbyTune();
    for (int i = 0; i < clips.StageTuneCount(); ++i) sound.stageBGM.push_back(&clips.StageTune(i));
    sound.buttonFX = &clips.ButtonClick();
    sound.upgradeFX = &clips.Upgrade();
    sound.cameraFX = &clips.Shutter();
    sound.coinFX = &clips.Coin();
    sound.newPeopleFX = &clips.NewNeighbour();
    sound.correctFX = &clips.RightPick();
    sound.inCorrectFX = &clips.WrongPick();
    sound.reviveFX = &clips.Revive();
    sound.clearFX = &clips.Clear();
    sound.defeatFX = &clips.Defeat();
    sound.stampFX = &clips.Stamp();
    // The lobby tune plays from the start; later changes go through the sound manager.
    sound._bgmAudioSource->SetClip(sound.lobbyBGM);
    sound._bgmAudioSource->Play();
}

engine::Material* BuildSkyAndLight(engine::Scene& scene) {
    engine::GameObject& sky = scene.CreateObject("Sky");
    engine::Skybox& skybox = sky.AddComponent<engine::Skybox>();
    scene.CreateObject("Sun").AddComponent<engine::DirectionalLight>();
    return &skybox.material;
}

engine::Camera& BuildMainCamera(engine::Scene& scene, GameManager& gm) {
    engine::GameObject& object = scene.CreateObject("Main Camera");
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.fieldOfView = 45.0f;
    camera.cullingMask = engine::Layers::Everything &
                         ~engine::Layers::MaskOf(engine::Layers::Hide) &
                         ~engine::Layers::MaskOf(engine::Layers::NewPeople) &
                         ~engine::Layers::MaskOf(engine::Layers::UI);
    engine::Transform& t = object.GetTransform();
    // Height 25 and 35 behind the ground focus, as the touch camera keeps it. The focus starts
    // toward the far side of the town, where each town keeps its landmark, so the landmark stands
    // in the open middle of the screen below the lobby's card rather than up behind it.
    constexpr glm::vec3 kStartFocus{0, 0, 12};
    t.SetPosition(kStartFocus - GameManager::_basicMainCamOffset);
    t.LookAt(kStartFocus);
    gm.mainCam = &camera;
    gm.mainCamTransform = &t;
    return camera;
}

// The small cameras behind the interface portraits: the target of a stage play, drawn with the
// town around it, and a newly arrived neighbour, drawn alone on its own layer.
engine::RenderTexture& PortraitTexture() {
    static engine::RenderTexture texture(256, 256);
    return texture;
}

engine::RenderTexture& CloseUpTexture() {
    static engine::RenderTexture texture(256, 256);
    return texture;
}

void BuildPortraitCameras(engine::Scene& scene, GameManager& gm) {
    engine::GameObject& target = scene.CreateObject("TargetCamera");
    engine::Camera& targetCamera = target.AddComponent<engine::Camera>();
    targetCamera.targetTexture = &PortraitTexture();
    targetCamera.fieldOfView = 35.0f;
    targetCamera.depth = 1;
    targetCamera.cullingMask = engine::Layers::MaskOf(engine::Layers::Default) |
                               engine::Layers::MaskOf(engine::Layers::People);
    // Looking down at a neighbour from just above and behind, as the target offset places it.
    target.GetTransform().SetEulerAngles({50, 0, 0});
    target.SetActive(false);
    gm.targetCamTransform = &target.GetTransform();

    engine::GameObject& closeUp = scene.CreateObject("NewPeopleCamera");
    engine::Camera& closeUpCamera = closeUp.AddComponent<engine::Camera>();
    closeUpCamera.targetTexture = &CloseUpTexture();
    closeUpCamera.fieldOfView = 35.0f;
    closeUpCamera.depth = 2;
    closeUpCamera.cullingMask = engine::Layers::MaskOf(engine::Layers::NewPeople);
    // Placed at the new neighbour plus (1.2, 1.7, 1.2), it looks back down at the face.
    closeUp.GetTransform().SetEulerAngles({35, 225, 0});
    closeUp.SetActive(false);
    gm.newPeopleCamTransform = &closeUp.GetTransform();
}

void AddObstacles(engine::GameObject& prop, const std::vector<Footprint>& footprints,
                  engine::Scene& scene) {
    for (const Footprint& footprint : footprints) {
        engine::GameObject& holder = scene.CreateObject("Obstacle", &prop.GetTransform());
        holder.GetTransform().SetPosition(footprint.center);
        holder.GetTransform().SetEulerAngles({0, footprint.yawDegrees, 0});
        engine::NavMeshObstacle& obstacle = holder.AddComponent<engine::NavMeshObstacle>();
        obstacle.center = {0, footprint.Height() * 0.5f, 0};
        if (footprint.kind == Footprint::Kind::Box) {
            obstacle.shape = engine::NavObstacleShape::Box;
            obstacle.size = footprint.size;
        } else {
            obstacle.shape = engine::NavObstacleShape::Cylinder;
            obstacle.radius = footprint.radius;
            obstacle.height = footprint.Height();
        }
    }
}

// The sparkle of a revealed upgrade prop: hidden until a show puts it at the prop.
void BuildUpgradeParticle(engine::Scene& scene, GameManager& gm) {
    engine::GameObject& object = scene.CreateObject("UpgradeParticle");
    engine::ParticleSystem& sparkle = object.AddComponent<engine::ParticleSystem>();
    sparkle.burstCount = 60;
    sparkle.lifetime = {0.9f, 1.5f};
    sparkle.speed = {5.0f, 10.0f};
    sparkle.spreadAngle = 35.0f;
    sparkle.spawnRadius = 1.5f;
    sparkle.gravity = {0.0f, -9.0f, 0.0f};
    sparkle.shape = engine::ParticleShape::Bit;
    sparkle.startSize = 0.5f;
    sparkle.endSize = 0.15f;
    sparkle.SetPalette({{1.0f, 0.84f, 0.3f, 1.0f},
                        {1.0f, 1.0f, 1.0f, 1.0f},
                        {0.45f, 0.9f, 0.75f, 1.0f},
                        {0.95f, 0.45f, 0.6f, 1.0f}});
    object.SetActive(false);
    gm.upgradeParticle = &sparkle;
}

Stage& BuildLocation(engine::Scene& scene, int index, int crowdSize) {
    TownContent town = BuildTown(scene, index);
    Stage& stage = town.root->AddComponent<Stage>();
    stage.radius = town.radius;
    stage.limitDistance = town.limitDistance;
    stage.basicGround = town.basicGround;
    for (const PropContent& content : town.props) {
        StageProp& prop = content.object->AddComponent<StageProp>();
        prop.propPosition = content.propPosition;
        prop.cameraOffset = content.cameraOffset;
        prop.cameraFOV = content.cameraFOV;
        prop.footprints = content.footprints;
        AddObstacles(*content.object, content.footprints, scene);
    }
    stage.CollectLevelProps();
    engine::NavigationSurface& surface = town.root->AddComponent<engine::NavigationSurface>();
    surface.settings.maxAgents = std::max(surface.settings.maxAgents, crowdSize);
    surface.AddWalkableTriangles(town.ground.positions, town.ground.indices);
    surface.Build();
    return stage;
}

People& BuildPerson(engine::Scene& scene, int number, engine::Transform& parent) {
    engine::GameObject& object = BuildNeighbour(scene, number, &parent);
    object.SetActive(false);  // the roster decides who is present
    engine::CapsuleCollider& body = object.AddComponent<engine::CapsuleCollider>();
    body.radius = kNeighbourTapRadius;
    body.height = kNeighbourTapHeight;
    body.center = {0, kNeighbourHeight * 0.5f, 0};  // round the body's middle
    object.AddComponent<engine::NavMeshAgent>();
    object.AddComponent<engine::Wanderer>();
    People& person = object.AddComponent<People>();
    person.ResolveFromObject();
    person.peopleGrade = static_cast<PeopleGrade>(NeighbourGrade(number));
    return person;
}

// The coins of a collect fly over everything else of the interface, in a container that fills the
// canvas as the lobby screen does, so a coin's place and the gold icon's place share one frame.
void BuildCoinPool(engine::Scene& scene, engine::Transform& canvas) {
    engine::GameObject& container = Style::MakeRect(scene, canvas, "_goldCoinParent");
    Style::Fill(container);
    engine::Image& coin = Style::MakeImage(scene, container.GetTransform(), "GoldCoin",
                                           engine::Sprites::Coin, glm::vec4(1.0f), glm::vec2(72));
    coin.raycastTarget = false;  // a coin flying past never takes a press
    coin.GetGameObject().SetActive(false);
    coin.GetGameObject().AddComponent<Coin>();
    ObjectPoolManager& pool =
        scene.CreateObject("ObjectPoolManager").AddComponent<ObjectPoolManager>();
    pool._goldCoinParent = &container.GetTransform();
    pool._goldCoinPool.prefab = &coin.GetGameObject();
}

UIManager& BuildInterface(engine::Scene& scene) {
    scene.CreateObject("EventSystem").AddComponent<engine::UiEventSystem>();
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    UIManager& ui = canvas.AddComponent<UIManager>();
    BuildInterfaceLayout(scene, canvas.GetTransform(), ui);
    BuildCoinPool(scene, canvas.GetTransform());
    return ui;
}

}  // namespace

void BuildGameScene(engine::Scene& scene) {
    BuildCrowdedGameScene(scene, kNeighbourCount);
}

void BuildCrowdedGameScene(engine::Scene& scene, int neighbours) {
    BuildRewardedAds(scene);
    BuildAds(scene);
    engine::GameObject& text = scene.CreateObject("Text");
    text.AddComponent<StringManager>();
    text.AddComponent<AppInfomation>();
    scene.CreateObject("NotificationConsole").AddComponent<NotificationConsole>();
    BuildSound(scene);

    // The game manager is made first so the builders can hand it what it runs, and placed last
    // so it wakes after everything it shows (the towns' walkable surfaces above all).
    engine::GameObject& managerObject = scene.CreateObject("GameManager");
    GameManager& gm = managerObject.AddComponent<GameManager>();
    gm.skyBox = BuildSkyAndLight(scene);
    BuildMainCamera(scene, gm);
    BuildPortraitCameras(scene, gm);
    gm.cloudTransform = &BuildClouds(scene).GetTransform();
    BuildUpgradeParticle(scene, gm);

    for (int i = 0; i < kTownCount; ++i) gm.stages.push_back(&BuildLocation(scene, i, neighbours));
    engine::GameObject& crowd = scene.CreateObject("People");
    for (int number = 1; number <= kNeighbourCount; ++number)
        gm.people.push_back(&BuildPerson(scene, number, crowd.GetTransform()));
    // Passers-by past the roster wear the roster's looks again and only wander: present from
    // the start, placed by every StageChange like everyone else, never picked or paid.
    for (int extra = kNeighbourCount; extra < neighbours; ++extra)
        BuildPerson(scene, extra % kNeighbourCount + 1, crowd.GetTransform())
            .GetGameObject()
            .SetActive(true);

    PlaceAds(BuildInterface(scene));
    managerObject.GetTransform().SetAsLastSibling();
}

}  // namespace game
