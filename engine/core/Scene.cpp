// Object ownership, the component life cycle and scene loading.
#include "engine/core/Scene.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {
// Owns the scene's objects and takes their components from Awake to OnDestroy. Ownership sits in
// one list without meaningful order, while the roots and their children give the scene order.
// Components are listed by the work they may need and remember their slots, so removal blanks an
// entry at once and CompactComponentLists closes the gaps later. RunStarts and RunUpdates mark a
// frame as begun; EndFrame removes the queued objects, ends the frame and then carries out a scene
// load asked for during it.
Scene* gCurrent = nullptr;
}  // namespace

Scene::Scene() {
    _components.reserve(256);
    _updaters.reserve(256);
    _lateUpdaters.reserve(256);
    _pendingStart.reserve(64);
}

Scene::~Scene() {
    // Objects still owned now go without OnDisable or OnDestroy; Clear is the way to take them
    // down with those calls.
    _live = false;  // no callbacks while tearing down
    _routines.StopAllRoutines();
    if (gCurrent == this) gCurrent = nullptr;
}

Scene* Scene::Current() {
    return gCurrent;
}
void Scene::SetCurrent(Scene* scene) {
    gCurrent = scene;
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    // The size before the push is the index the object is about to get.
    owned->_objectSlot = _objects.size();
    _objects.push_back(std::move(owned));
    GameObject& object = *_objects.back();
    _roots.push_back(&object.GetTransform());
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

GameObject& Scene::CloneTree(const GameObject& original, Transform* parent, CloneMap& map) {
    GameObject& copy = CreateObject(original.Name(), parent);
    map.Add(&original, &copy);
    map.Add(&original.GetTransform(), &copy.GetTransform());
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    copy._layer = original._layer;
    // Fires no callbacks, since Instantiate holds the life cycle while the tree is copied.
    copy.SetActive(original.ActiveSelf());
    // A component that refuses cloning gets no map entry, so Remap leaves references to it
    // unchanged.
    for (const auto& component : original.Components())
        if (Component* cloned = component->CloneInto(copy)) map.Add(component.get(), cloned);
    for (std::size_t i = 0; i < from.ChildCount(); ++i)
        CloneTree(from.GetChild(i).GetGameObject(), &to, map);
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    CloneMap map;
    // Without the hold, Awake would run on copies whose references still point into the original
    // tree.
    ++_lifecycleHold;
    GameObject& copy = CloneTree(original, parent, map);
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{&copy.GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.push_back(&t->GetGameObject());
        // Children are pushed last first so that they pop in sibling order, parents ahead of their
        // children.
        for (std::size_t i = t->ChildCount(); i-- > 0;) stack.push_back(&t->GetChild(i));
    }
    // Remapping waits for the finished map because a component may refer to an object copied after
    // it.
    for (GameObject* object : tree)
        for (const auto& component : object->Components()) component->RemapReferences(map);
    --_lifecycleHold;
    for (GameObject* object : tree)
        if (object->ActiveInHierarchy()) OnObjectActivated(*object);
    return copy;
}

void Scene::MarkDestroyed(GameObject& object) {
    // This makes IsActiveAndEnabled false, so a pending Start or Update later in the same frame is
    // skipped.
    object._destroyed = true;
    // Nothing of a destroyed object runs again, even before its removal at the end of the frame.
    for (const auto& component : object.Components()) _routines.StopAll(component.get());
    Transform& t = object.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) MarkDestroyed(t.GetChild(i).GetGameObject());
}

void Scene::Destroy(GameObject& object) {
    // A child of a destroyed object is already marked and returns here; it goes when its parent is
    // removed.
    if (object.IsDestroyed()) return;
    MarkDestroyed(object);
    object._queueSlot = _destroyQueue.size();
    _destroyQueue.push_back(&object);
}

void Scene::DestroyImmediate(GameObject& object) {
    // Blanks a waiting queue entry so that EndFrame does not meet an object that is already gone.
    Dequeue(object);
    MarkDestroyed(object);
    Remove(object);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    // Only whole trees survive: the object goes to the top level, as its own root.
    object.GetTransform().SetParent(nullptr, true);
    // LoadSceneNow tests this flag on roots only, which is why the object was moved to the top
    // level.
    object._survivesLoad = true;
}

void Scene::Remove(GameObject& object) {
    Transform& t = object.GetTransform();
    while (t.ChildCount() > 0) Remove(t.GetChild(t.ChildCount() - 1).GetGameObject());

    // Listeners hear of the object while its components are still attached, before their OnDisable
    // and OnDestroy.
    for (IDestroyListener* listener : _destroyListeners) listener->OnDestroying(object);
    for (const auto& component : object.Components()) {
        Component& c = *component;
        // The flags pair the calls: OnDisable runs only after an OnEnable, and OnDestroy only
        // after an Awake.
        if (_live && c._enableNotified) {
            c._enableNotified = false;
            c.OnDisable();
        }
        if (_live && c._awoken) c.OnDestroy();
        _routines.StopAll(&c);
        ForgetComponent(c);
    }
    Dequeue(object);
    // With roots A, B and C taken down front first in a batch, A and B depart and keep their
    // entries. C is last in the list, so it is detached right away.
    if (_teardownDepth > 0 && !t.Parent() && _roots.back() != &t) {
        Depart(object);
    } else {
        t.DetachFromParent();
        Disown(object);
    }
}

// Back first, so that a clear leaves nothing to tidy at the end of its batch.
GameObject* Scene::LastStandingRoot() const {
    // A root without an object slot has departed and only its list entry remains.
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it)
        if ((*it)->GetGameObject()._objectSlot != NoSlot) return &(*it)->GetGameObject();
    return nullptr;
}

void Scene::BeginTeardown() {
    ++_teardownDepth;
}

void Scene::EndTeardown() {
    // Batches can nest, for example when an OnDestroy clears the scene; only the outermost one
    // tidies up.
    if (--_teardownDepth > 0 || _departed.empty()) return;
    std::erase_if(
        _roots, [](const Transform* root) { return root->GetGameObject()._objectSlot == NoSlot; });
    // Must follow the erase above, which still reads the departed objects through their
    // transforms.
    _departed.clear();
}

// A root taken down in a batch keeps its entry among the roots (destroyed, with nothing below
// it) until the batch ends, so that roots taken down front first do not each shift the rest;
// lookups pass over it.
void Scene::Depart(GameObject& object) {
    const std::size_t slot = object._objectSlot;
    if (slot == NoSlot) return;
    _departed.push_back(std::move(_objects[slot]));
    object._objectSlot = NoSlot;
    if (slot + 1 != _objects.size()) {
        _objects[slot] = std::move(_objects.back());
        _objects[slot]->_objectSlot = slot;
    }
    _objects.pop_back();
}

// Each list entry knows its place, so a whole scene comes down in time proportional to its size.
void Scene::ForgetComponent(Component& component) {
    // Entries are blanked, not erased, because a loop over these lists may be running by index.
    if (component._updateSlot != NoSlot) _components[component._updateSlot] = nullptr;
    if (component._startSlot != NoSlot) _pendingStart[component._startSlot] = nullptr;
    component._updateSlot = NoSlot;
    component._startSlot = NoSlot;
    StopUpdating(component);
    StopLateUpdating(component);
    _componentsHaveHoles = true;
}

void Scene::StopUpdating(Component& component) {
    if (component._updaterSlot == NoSlot) return;
    _updaters[component._updaterSlot] = nullptr;
    component._updaterSlot = NoSlot;
    _componentsHaveHoles = true;
}

void Scene::StopLateUpdating(Component& component) {
    if (component._lateUpdaterSlot == NoSlot) return;
    _lateUpdaters[component._lateUpdaterSlot] = nullptr;
    component._lateUpdaterSlot = NoSlot;
    _componentsHaveHoles = true;
}

void Scene::Dequeue(GameObject& object) {
    if (object._queueSlot == NoSlot) return;
    _destroyQueue[object._queueSlot] = nullptr;
    object._queueSlot = NoSlot;
}

void Scene::Disown(GameObject& object) {
    const std::size_t slot = object._objectSlot;
    if (slot == NoSlot) return;
    // The order of ownership means nothing, so the last object fills the gap.
    std::unique_ptr<GameObject> owned = std::move(_objects[slot]);
    // Taking slot 1 out of four moves the object from slot 3 into it and renumbers that object to
    // 1. The last object needs no swap.
    if (slot + 1 != _objects.size()) {
        _objects[slot] = std::move(_objects.back());
        _objects[slot]->_objectSlot = slot;
    }
    // The object is freed when the local pointer goes out of scope, after the list is consistent
    // again.
    _objects.pop_back();
}

void Scene::CompactComponentLists() {
    if (!_componentsHaveHoles) return;
    // Order is kept and the slots are renumbered: A, null, B becomes A, B, and B's slot goes from
    // 2 to 1. Entries move, so this must not run inside a loop over these lists.
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_updateSlot = i;
    std::erase(_updaters, nullptr);
    for (std::size_t i = 0; i < _updaters.size(); ++i) _updaters[i]->_updaterSlot = i;
    std::erase(_lateUpdaters, nullptr);
    for (std::size_t i = 0; i < _lateUpdaters.size(); ++i) _lateUpdaters[i]->_lateUpdaterSlot = i;
    std::erase(_pendingStart, nullptr);
    for (std::size_t i = 0; i < _pendingStart.size(); ++i) _pendingStart[i]->_startSlot = i;
    _componentsHaveHoles = false;
}

GameObject* Scene::Find(std::string_view path) const {
    // For "Canvas/Panel/Title" the root name is "Canvas" and "Panel/Title" is looked up below it.
    // If that fails, the search goes on to the next root of the same name.
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Transform* root : _roots) {
        if (root->GetGameObject().Name() != rootName || root->GetGameObject().IsDestroyed())
            continue;
        if (slash == std::string_view::npos) return &root->GetGameObject();
        if (Transform* found = root->Find(path.substr(slash + 1))) return &found->GetGameObject();
    }
    return nullptr;
}

GameObject* Scene::FindByName(std::string_view name) const {
    for (Transform* root : _roots) {
        if (root->GetGameObject()._objectSlot == NoSlot)
            continue;  // taken down, entry not yet gone
        if (root->GetGameObject().Name() == name) return &root->GetGameObject();
        if (Transform* found = root->FindDeep(name)) return &found->GetGameObject();
    }
    return nullptr;
}

void Scene::CollectInSceneOrder(std::vector<GameObject*>& out) const {
    // Roots are stacked in reverse so the first is on top: A with children a1 and a2, then B,
    // comes out as A, a1, a2, B.
    std::vector<Transform*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        out.push_back(&t->GetGameObject());
        for (std::size_t i = t->ChildCount(); i-- > 0;) stack.push_back(&t->GetChild(i));
    }
}

// ---- life cycle ------------------------------------------------------------------------------

void Scene::WakeComponent(Component& component) {
    if (component._awoken) return;
    // Set before the call, so an Awake that toggles its own enabled switch is not woken a second
    // time.
    component._awoken = true;
    component.Awake();
}

void Scene::EnableComponent(Component& component) {
    if (component._enableNotified) return;
    component._enableNotified = true;
    component.OnEnable();
    // Queued once at most. If the component is disabled when RunStarts reaches it, its slot is
    // cleared there and the next enabling queues it again.
    if (!component._started && component._startSlot == NoSlot) {
        component._startSlot = _pendingStart.size();
        _pendingStart.push_back(&component);
    }
}

void Scene::DisableComponent(Component& component) {
    if (!component._enableNotified) return;
    component._enableNotified = false;
    component.OnDisable();
}

void Scene::OnComponentAdded(Component& component) {
    component._updateSlot = _components.size();
    _components.push_back(&component);
    // Which overrides exist is not known here, so it joins both per-frame lists and the base
    // Update and LateUpdate take it off again.
    component._updaterSlot = _updaters.size();
    _updaters.push_back(&component);
    component._lateUpdaterSlot = _lateUpdaters.size();
    _lateUpdaters.push_back(&component);
    // Waking is only put off: Awaken, the end of Instantiate or the object's activation does it
    // later.
    if (!_live || _lifecycleHold > 0 || !component.GetGameObject().ActiveInHierarchy()) return;
    WakeComponent(component);
    // Awake runs even on a disabled component. The state is read after it because Awake may switch
    // the component or its object off.
    if (component.IsActiveAndEnabled()) EnableComponent(component);
}

void Scene::OnComponentEnabledChanged(Component& component) {
    // On an inactive object the new switch simply waits, as OnObjectActivated reads it on
    // activation.
    if (!_live || _lifecycleHold > 0 || !component.GetGameObject().ActiveInHierarchy()) return;
    if (component.Enabled()) {
        WakeComponent(component);
        EnableComponent(component);
    } else {
        DisableComponent(component);
    }
}

void Scene::OnObjectActivated(GameObject& object) {
    if (!_live || _lifecycleHold > 0 || object.IsDestroyed()) return;
    // Index loop: an Awake may add components to its own object.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component& component = *object.Components()[i];
        WakeComponent(component);
        if (component.IsActiveAndEnabled()) EnableComponent(component);
        if (!object.ActiveInHierarchy()) break;  // an Awake switched its own object off
    }
}

void Scene::OnObjectDeactivated(GameObject& object) {
    if (!_live || _lifecycleHold > 0) return;
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component& component = *object.Components()[i];
        DisableComponent(component);
        // Done for disabled components as well, since their routines keep running while the object
        // is active.
        _routines.StopAll(&component);
    }
}

void Scene::Awaken() {
    // Has to come first, because OnObjectActivated does nothing in a scene that is not live.
    _live = true;
    std::vector<GameObject*> order;
    order.reserve(_objects.size());
    CollectInSceneOrder(order);
    for (GameObject* object : order)
        if (object->ActiveInHierarchy()) OnObjectActivated(*object);
}

void Scene::RunStarts() {
    _inFrame = true;
    // The size is read on every turn, so components enabled by a Start still get their own Start
    // in this pass.
    for (std::size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* component = _pendingStart[i];
        if (!component) continue;
        component->_startSlot = NoSlot;
        if (component->_started || !component->IsActiveAndEnabled()) continue;
        component->_started = true;
        component->Start();
    }
    // Each visited entry has already given up its slot, so no component is left pointing into the
    // emptied list.
    _pendingStart.clear();
}

void Scene::RunUpdates() {
    _inFrame = true;
    // Components added during the pass lie beyond this count and are not visited until a later
    // one.
    const std::size_t count = _updaters.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _updaters[i];
        // A component that was enabled after RunStarts has not started yet and waits for the next
        // one.
        if (component && component->_started && component->IsActiveAndEnabled())
            component->Update();
    }
}

void Scene::RunLateUpdates() {
    const std::size_t count = _lateUpdaters.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _lateUpdaters[i];
        if (component && component->_started && component->IsActiveAndEnabled())
            component->LateUpdate();
    }
}

void Scene::SendApplicationFocus(bool hasFocus) {
    // Goes through the full list, as components that left the update lists still want this call.
    // Awake is enough here; Start need not have run.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component && component->_awoken && component->IsActiveAndEnabled())
            component->OnApplicationFocus(hasFocus);
    }
}

void Scene::SendApplicationQuit() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component && component->_awoken && component->IsActiveAndEnabled())
            component->OnApplicationQuit();
    }
}

void Scene::EndFrame() {
    BeginTeardown();
    // The queue is checked again each time, so objects destroyed by an OnDestroy go in the same
    // frame.
    while (!_destroyQueue.empty()) {
        GameObject* object = _destroyQueue.back();
        _destroyQueue.pop_back();
        if (!object) continue;  // went with its parent, or by DestroyImmediate
        // The entry is already popped; a slot left set would make Dequeue write to a place no
        // longer in the queue.
        object->_queueSlot = NoSlot;
        Remove(*object);
    }
    EndTeardown();
    CompactComponentLists();
    _inFrame = false;
    if (_pendingLoad >= 0) {
        // Loading comes after removal and compaction, when no component loop is running. The value
        // -1 means no load is waiting.
        const int index = std::exchange(_pendingLoad, -1);
        LoadSceneNow(index);
    }
}

void Scene::Clear() {
    BeginTeardown();
    // Asks anew each turn because callbacks may add or remove roots. Objects marked to survive a
    // load are taken down too.
    while (GameObject* object = LastStandingRoot()) {
        MarkDestroyed(*object);
        Remove(*object);
    }
    EndTeardown();
    _destroyQueue.clear();
    CompactComponentLists();
    // Switched off only now, so that OnDisable and OnDestroy still ran during the teardown.
    _live = false;
    _pendingLoad = -1;
}

// ---- scene loading ---------------------------------------------------------------------------

void Scene::RegisterScene(int index, Builder builder) {
    for (auto& [number, existing] : _builders) {
        // Registering a number again replaces its builder.
        if (number == index) {
            existing = std::move(builder);
            return;
        }
    }
    _builders.emplace_back(index, std::move(builder));
}

void Scene::LoadScene(int index) {
    // Within a frame the request is only noted, and a later one overwrites it, so the last scene
    // asked for is loaded.
    if (_inFrame)
        _pendingLoad = index;
    else
        LoadSceneNow(index);
}

void Scene::LoadSceneNow(int index) {
    const auto it = std::find_if(_builders.begin(), _builders.end(),
                                 [index](const auto& entry) { return entry.first == index; });
    // Checked before anything is taken down, so an unknown number leaves the present scene whole.
    if (it == _builders.end()) {
        Log::Error("scene {} was asked for but none is registered; staying in scene {}", index,
                   _activeIndex);
        return;
    }
    // Collected first because removing objects changes the list of roots.
    std::vector<GameObject*> leaving;
    for (Transform* root : _roots)
        if (!root->GetGameObject().SurvivesSceneLoad()) leaving.push_back(&root->GetGameObject());
    BeginTeardown();
    for (GameObject* object : leaving) {
        if (object->_objectSlot == NoSlot) continue;  // taken down by an earlier one's OnDestroy
        MarkDestroyed(*object);
        Remove(*object);
    }
    EndTeardown();
    CompactComponentLists();

    _activeIndex = index;
    _live = false;  // the new scene's objects wake together once all of them exist
    // A copy, because the builder may register scenes itself and so move or replace the entry it
    // came from.
    const Builder build = it->second;
    build(*this);
    // Surviving objects are visited as well, but their flags keep Awake and OnEnable from running
    // twice.
    Awaken();
}

void Scene::AddDestroyListener(IDestroyListener* listener) {
    // The scene does not own the listener, which must be taken off the list before it is
    // destroyed.
    _destroyListeners.push_back(listener);
}

void Scene::RemoveDestroyListener(IDestroyListener* listener) {
    std::erase(_destroyListeners, listener);
}

}  // namespace engine
