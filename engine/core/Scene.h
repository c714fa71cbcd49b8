// The loaded scene: owns every object, runs the life cycle of their components and the routines,
// and loads scenes by index. Objects marked to survive a load stay; everything else is destroyed.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineScheduler.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Told when an object is about to be destroyed, so services that point at objects (tweens) let go.
class IDestroyListener {
public:
    virtual ~IDestroyListener() = default;
    virtual void OnDestroying(GameObject& object) = 0;
};

class Scene {
public:
    using Builder = std::function<void(Scene&)>;

    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // The scene the frame loop runs (null before one exists). Lookups by type search it.
    static Scene* Current();
    static void SetCurrent(Scene* scene);

    // ---- objects ---------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Deep copy of an object tree (components via CloneInto, then references remapped), as the
    // last child of parent. In a live scene the copy runs its life cycle once it is complete.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Marks the object and its children destroyed now; they are removed at the end of the frame.
    void Destroy(GameObject& object);
    void DestroyImmediate(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    // First object, in scene order, active in the hierarchy, not destroyed, carrying a T.
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    // Object by path of names from a root ("Canvas/Lobby/StartButton"), active or not.
    GameObject* Find(std::string_view path) const;
    // First object with this name anywhere, depth first in scene order, active or not.
    GameObject* FindByName(std::string_view name) const;

    const std::vector<Transform*>& Roots() const { return _roots; }
    std::vector<Transform*>& RootList() { return _roots; }
    std::size_t ObjectCount() const { return _objects.size(); }
    // Entries on the Update and LateUpdate lists the frame walks (holes included until the
    // frame ends): a component is on each until it is found to have no such work of its own.
    std::size_t PerFrameEntries() const { return _updaters.size() + _lateUpdaters.size(); }

    // ---- life cycle ------------------------------------------------------------------------
    // Runs the creation step of every active object in scene order; the scene is live from then.
    void Awaken();
    bool IsLive() const { return _live; }
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    // Removes what was destroyed this frame and performs a requested scene load.
    void EndFrame();
    // Tells every active, enabled component that the application lost or regained focus, or
    // is quitting, in scene order.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationQuit();
    // Ends the scene: every object, survivors included, is disabled and destroyed in turn.
    void Clear();

    RoutineScheduler& Routines() { return _routines; }

    // ---- scene loading ---------------------------------------------------------------------
    void RegisterScene(int index, Builder builder);
    // Loads at the end of the current frame (or at once if called outside a frame's work).
    void LoadScene(int index);
    void LoadSceneNow(int index);
    int ActiveSceneIndex() const { return _activeIndex; }

    void AddDestroyListener(IDestroyListener* listener);
    void RemoveDestroyListener(IDestroyListener* listener);

private:
    friend class GameObject;
    friend class Component;

    void OnComponentEnabledChanged(Component& component);
    void OnObjectActivated(GameObject& object);
    void OnObjectDeactivated(GameObject& object);
    void OnComponentAdded(Component& component);
    void StopUpdating(Component& component);
    void StopLateUpdating(Component& component);
    void WakeComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void MarkDestroyed(GameObject& object);
    void Remove(GameObject& object);
    void ForgetComponent(Component& component);
    void Dequeue(GameObject& object);
    void Disown(GameObject& object);
    void Depart(GameObject& object);
    GameObject* LastStandingRoot() const;
    void BeginTeardown();
    void EndTeardown();
    void CompactComponentLists();
    void CollectInSceneOrder(std::vector<GameObject*>& out) const;
    GameObject& CloneTree(const GameObject& original, Transform* parent, class CloneMap& map);

    template <class T>
    static T* FindInTree(const Transform& t);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Component*> _components;  // scene order of adding; null where one was removed
    // Those of them that override Update or LateUpdate, or have not yet been found not to.
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    std::vector<Component*> _pendingStart;  // enabled and awake, Start not yet run
    std::vector<GameObject*> _destroyQueue;
    std::vector<std::unique_ptr<GameObject>> _departed;  // roots taken down in the batch running
    std::vector<IDestroyListener*> _destroyListeners;
    std::vector<std::pair<int, Builder>> _builders;
    RoutineScheduler _routines;
    int _activeIndex = -1;
    int _pendingLoad = -1;
    int _lifecycleHold = 0;  // >0 while a tree is being cloned: no callbacks yet
    int _teardownDepth = 0;  // >0 while a batch of objects is taken down
    bool _live = false;
    bool _inFrame = false;
    bool _componentsHaveHoles = false;
};

template <class T>
T* Scene::FindInTree(const Transform& t) {
    const GameObject& object = t.GetGameObject();
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return nullptr;
    if (T* own = object.GetComponent<T>()) return own;
    for (std::size_t i = 0; i < t.ChildCount(); ++i)
        if (T* found = FindInTree<T>(t.GetChild(i))) return found;
    return nullptr;
}

template <class T>
T* Scene::FindObjectOfType() const {
    for (const Transform* root : _roots)
        if (T* found = FindInTree<T>(*root)) return found;
    return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const Transform* root : _roots) {
        std::vector<T*> found;
        root->GetGameObject().GetComponentsInChildren<T>(found, includeInactive);
        for (T* component : found)
            if (!component->IsDestroyed()) out.push_back(component);
    }
}

}  // namespace engine
