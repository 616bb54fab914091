#include "platform/data/scene_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <future>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/preparable.h"
#include "platform/core/releasable.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/uploadable.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/scene_builder.h"
#include "platform/data/scene_document.h"
#include "platform/data/template_library.h"
#include "platform/data/world_local.h"

namespace ew {

namespace {

using Clock = std::chrono::steady_clock;

size_t g_budget = 0;  // 0: 250 steps with a fixed frame time, else the time limit alone
double g_budgetMs = 4.0;
bool g_waitForParse = false;

// The work a frame may give to loads and unloads: a count of steps (an object built, a
// component's fields set or prepared, an object destroyed) and, unless runs must repeat
// exactly, a time limit. Checked before each step, so one step may run past the limit.
class FrameBudget {
public:
    FrameBudget()
        : units_(g_budget                            ? g_budget
                 : g_waitForParse || g_budgetMs <= 0 ? 250
                                                     : SIZE_MAX),
          full_(units_),
          timed_(!g_waitForParse && g_budgetMs > 0) {
        if (timed_)
            deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double, std::milli>(g_budgetMs));
    }
    // `n` steps at once (an object and what wakes with it): allowed while any are left.
    bool Take(size_t n = 1) {
        if (units_ == 0) return false;
        if (timed_ && Clock::now() >= deadline_) return units_ = 0, false;
        units_ -= std::min(n, units_);
        return true;
    }
    bool Left() const { return units_ > 0; }
    bool Used() const { return units_ < full_; }

private:
    size_t units_, full_;
    bool timed_;
    Clock::time_point deadline_{};
};

SceneHandle HandleOf(Scene* s) {
    SceneHandle h;
    if (!s) return h;
    h.scene = s;
    h.name = s->name();
    h.isLoaded = s->isLoaded() && s->isLive() && !s->isWaking();
    return h;
}

bool IsUserScene(const World& w, const Scene* s) {
    return s != w.templateScene() && s != w.dontDestroyScene();
}

// Components of objects that will be active when the scene wakes, in load order.
std::vector<Preparable*> PreparablesOf(const std::vector<GameObject*>& objects) {
    std::vector<Preparable*> out;
    for (GameObject* go : objects) {
        if (!go) continue;
        bool active = true;
        for (Transform* t = go->transform(); t && active; t = t->Parent())
            active = t->gameObject()->activeSelf();
        if (!active) continue;
        for (auto& c : go->Components())
            if (auto* p = dynamic_cast<Preparable*>(c.get())) out.push_back(p);
    }
    return out;
}

struct PendingLoad {
    std::shared_ptr<SceneOperation> op;
    std::string name;
    LoadSceneMode mode;
    std::future<std::shared_ptr<SceneDocument>> parse;
    std::unique_ptr<SceneBuilder> builder;
    Scene* scene = nullptr;
    std::vector<Preparable*> prepare;
    size_t prepared = 0;
    bool built = false;
    bool waking = false;
    // GL work of the woken scene, done before the load counts as done.
    std::vector<std::pair<RefBase, Uploadable*>> uploads;
};

// What of the scene will be drawn once it is live and has GL work to do ahead of that.
std::vector<std::pair<RefBase, Uploadable*>> UploadablesOf(Scene* s) {
    std::vector<std::pair<RefBase, Uploadable*>> out;
    auto walk = [&](auto& self, GameObject* go) -> void {
        if (!go->activeSelf()) return;
        for (auto& c : go->Components())
            if (auto* u = dynamic_cast<Uploadable*>(c.get())) {
                u->uploadHeld = true;
                out.emplace_back(RefBase(c.get()), u);
            }
        for (Transform* t : go->transform()->Children()) self(self, t->gameObject());
    };
    for (GameObject* r : s->GetRootGameObjects()) walk(walk, r);
    return out;
}

// A share of the uploads, one budget step each; true once all are done.
bool UploadStep(PendingLoad& l, FrameBudget& budget, bool wait) {
    size_t keep = 0;
    bool out = false;
    for (auto& [ref, u] : l.uploads) {
        if (!ref.GetObject()) continue;  // destroyed meanwhile
        if (!out && !budget.Take()) out = true;
        if (out || !u->Upload(wait)) {
            l.uploads[keep++] = {ref, u};
            continue;
        }
        u->uploadHeld = false;
    }
    l.uploads.resize(keep);
    return keep == 0;
}

// The objects of an unloaded scene, switched off at once and destroyed a few a frame,
// children before their parents so each destruction is small.
struct PendingUnload {
    std::shared_ptr<SceneOperation> op;
    int frame;
    std::vector<Ref<GameObject>> doomed;
    size_t next = 0;
};

// One piece of the heavy data of one of the object's components; false when none is left.
bool ReleasePiece(GameObject* go) {
    for (auto& c : go->Components())
        if (auto* r = dynamic_cast<Releasable*>(c.get()); r && r->ReleaseStep()) return true;
    return false;
}

void Activate(World& w, Scene* scene, LoadSceneMode mode, bool spread = false) {
    std::vector<Scene*> old;
    if (mode == LoadSceneMode::Single) {
        for (auto& s : w.Scenes())
            if (s.get() != scene && IsUserScene(w, s.get()) && s->isLoaded()) old.push_back(s.get());
        // Old objects are switched off before the new ones wake, and destroyed at the end of
        // the frame.
        for (Scene* s : old) {
            std::vector<GameObject*> roots = s->GetRootGameObjects();
            for (GameObject* r : roots) r->SetActive(false);
        }
    }
    // Active before it wakes: what its objects create while waking belongs to it, not to the
    // scene being replaced.
    if (mode == LoadSceneMode::Single) w.SetActiveScene(scene);
    if (spread)
        w.BeginWake(scene);
    else
        w.ActivateScene(scene);
    for (Scene* s : old) w.UnloadScene(s);
}

struct LoaderState {
    explicit LoaderState(World& w) : world(w) {
        w.AddSystem(
            Stage::PostUpdate, [this] { Pump(); }, -1000);
    }
    World& world;
    std::deque<PendingLoad> loads;
    std::vector<PendingUnload> unloads;

    void Fail(PendingLoad& l, std::string error) {
        l.op->error = std::move(error);
        l.op->Finish();
    }

    void Pump() {
        FrameBudget budget;
        PumpUnloads(budget);
        while (!loads.empty() && budget.Left()) {
            PendingLoad& l = loads.front();
            if (!l.builder) {
                if (g_waitForParse)
                    l.parse.wait();
                else if (l.parse.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                    return;
                std::string why;
                std::shared_ptr<SceneDocument> doc;
                try {
                    doc = l.parse.get();
                } catch (const std::exception& e) {
                    why = e.what();
                }
                if (!doc) {
                    // The reader has logged why; anything it let through is logged here, once.
                    if (!why.empty())
                        Debug::LogError("{}: {}; nothing of it was loaded", FileOf(l.name), why);
                    Fail(l, "scene '" + l.name + "' could not be read or parsed");
                    loads.pop_front();
                    continue;
                }
                l.scene = world.CreateScene(l.name, false);
                l.scene->path = ScenePathOf(l.name);
                l.builder = std::make_unique<SceneBuilder>(std::move(doc), l.scene);
                l.op->progress = 0.2f;
            }
            if (!l.builder->done()) {
                try {
                    while (!l.builder->done() && budget.Take()) l.builder->Step(1);
                } catch (const std::exception& e) {
                    // A failed load must leave the queue, or every later load waits behind it.
                    Debug::LogError("{}: building the scene failed: {}; nothing of it was loaded",
                                    FileOf(l.name), e.what());
                    world.UnloadScene(l.scene);
                    Fail(l, "scene '" + l.name + "' could not be built");
                    loads.pop_front();
                    continue;
                }
                l.op->progress = 0.2f + 0.5f * l.builder->Progress();
                if (!l.builder->done()) return;
            }
            if (!l.built) {
                l.built = true;
                l.prepare = PreparablesOf(l.builder->Objects());
            }
            while (l.prepared < l.prepare.size() && budget.Take()) {
                if (!l.prepare[l.prepared]->Prepare(g_waitForParse)) break;  // still running elsewhere
                ++l.prepared;
            }
            if (l.prepared < l.prepare.size()) {
                l.op->progress = 0.7f + 0.2f * static_cast<float>(l.prepared) / l.prepare.size();
                return;
            }
            if (!l.op->allowSceneActivation) {
                l.op->progress = 0.9f;
                return;
            }
            if (!l.waking) {
                // Waking starts in a frame of its own.
                if (budget.Used()) return;
                l.waking = true;
                // A scene that replaces the others has nothing covering it while it wakes, so
                // it wakes at once; one added beside them (a chunk) wakes under its overlay and
                // makes its GL data there too, taken before it wakes so nothing of it stalls a
                // frame for that meanwhile.
                const bool spread = l.mode == LoadSceneMode::Additive;
                if (spread && l.scene->isLoaded() && Uploadable::gpuPresent)
                    l.uploads = UploadablesOf(l.scene);
                if (l.scene->isLoaded()) Activate(world, l.scene, l.mode, spread);
            }
            if (l.scene->isLoaded() &&
                !world.WakeStep(l.scene, [&](size_t objects) { return budget.Take(objects); })) {
                l.op->progress = 0.9f;
                return;
            }
            if (!l.uploads.empty() && !UploadStep(l, budget, g_waitForParse)) {
                l.op->progress = 0.95f;
                return;
            }
            auto op = l.op;
            loads.pop_front();
            op->Finish();
            return;  // waking is the frame's share
        }
    }

    void PumpUnloads(FrameBudget& budget) {
        for (size_t i = 0; i < unloads.size();) {
            PendingUnload& u = unloads[i];
            // Not in the frame that switched it off, which has had its share. At once, so the
            // time limit sees what each costs: nothing of the scene is running any more.
            while (u.frame < Time::frameCount && u.next < u.doomed.size() && budget.Take()) {
                GameObject* go = u.doomed[u.next].get();
                if (go && ReleasePiece(go)) continue;  // its heavy data first, a piece a step
                ++u.next;
                if (go) world.DestroyImmediate(go);
            }
            if (u.next == u.doomed.size() && u.frame < Time::frameCount) {
                auto op = std::move(u.op);
                unloads.erase(unloads.begin() + static_cast<long>(i));
                op->Finish();
            } else {
                ++i;
            }
        }
    }

    static std::string ScenePathOf(std::string_view name) { return SceneManager::ScenePath(name); }
    static std::string FileOf(std::string_view name) { return "scenes/" + std::string(name) + ".scene.json"; }
};

}  // namespace

int SceneHandle::rootCount() const {
    return scene ? scene->rootCount() : 0;
}
std::vector<GameObject*> SceneHandle::GetRootGameObjects() const {
    return scene ? scene->GetRootGameObjects() : std::vector<GameObject*>{};
}

std::string SceneManager::ScenePath(std::string_view name) {
    return Assets::FullPath("scenes/" + std::string(name) + ".scene.json");
}

SceneHandle SceneManager::LoadDocument(std::shared_ptr<const SceneDocument> doc, std::string_view name,
                                       LoadSceneMode mode) {
    if (!doc) return {};
    World& w = World::Get();
    Scene* scene = w.CreateScene(name, false);
    std::string file = doc->file;
    try {
        SceneBuilder builder(std::move(doc), scene);
        builder.Run();
    } catch (const std::exception& e) {
        Debug::LogError("{}: building the scene failed: {}; nothing of it was loaded", file, e.what());
        w.UnloadScene(scene);
        return {};
    }
    Activate(w, scene, mode);
    return HandleOf(scene);
}

SceneHandle SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    std::string file = "scenes/" + std::string(name) + ".scene.json";
    std::string why;
    std::shared_ptr<SceneDocument> doc = SceneDocument::ReadFile(ScenePath(name), file, &why);
    if (!doc) {
        Debug::LogError("{}; the scenes loaded before stay", why);
        return {};
    }
    doc->ParseTemplates(TemplateLibrary::KnownPaths());
    SceneHandle h = LoadDocument(std::move(doc), name, mode);
    if (h.scene) h.scene->path = ScenePath(name);
    return h;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    LoaderState& st = WorldLocal<LoaderState>::Get();
    PendingLoad l;
    l.op = std::make_shared<SceneOperation>();
    l.op->sceneName = name;
    l.name = name;
    l.mode = mode;
    std::string path = ScenePath(name);
    std::string file = "scenes/" + std::string(name) + ".scene.json";
    std::vector<std::string> known = TemplateLibrary::KnownPaths();
    l.parse = std::async(std::launch::async, [path, file, known]() {
        std::shared_ptr<SceneDocument> doc = SceneDocument::ReadFile(path, file);
        if (doc) doc->ParseTemplates(known);
        return doc;
    });
    auto op = l.op;
    st.loads.push_back(std::move(l));
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    LoaderState& st = WorldLocal<LoaderState>::Get();
    auto op = std::make_shared<SceneOperation>();
    op->sceneName = name;
    World& w = st.world;
    Scene* s = nullptr;
    for (auto& sc : w.Scenes())
        if (sc->name() == name && sc->isLoaded() && sc->isLive() && IsUserScene(w, sc.get())) s = sc.get();
    if (!s) {
        op->error = "scene '" + std::string(name) + "' is not loaded";
        Debug::LogError("SceneManager: cannot unload scene '{}': it is not loaded", name);
        op->Finish();
        return op;
    }
    // Nothing of it is seen or touched from this frame on; its objects go over the next frames.
    std::vector<GameObject*> roots = s->GetRootGameObjects();
    for (GameObject* r : roots) r->SetActive(false);
    PendingUnload u{op, Time::frameCount, {}, 0};
    auto postOrder = [&](auto& self, GameObject* go) -> void {
        for (Transform* c : go->transform()->Children()) self(self, c->gameObject());
        u.doomed.emplace_back(go);
    };
    for (GameObject* r : roots) postOrder(postOrder, r);
    w.UnloadScene(s, false);
    st.unloads.push_back(std::move(u));
    return op;
}

SceneHandle SceneManager::GetSceneByName(std::string_view name) {
    World& w = World::Get();
    for (auto& s : w.Scenes())
        if (s->name() == name && s->isLoaded() && IsUserScene(w, s.get())) return HandleOf(s.get());
    return {};
}

SceneHandle SceneManager::GetActiveScene() {
    return HandleOf(World::Get().activeScene());
}

bool SceneManager::SetActiveScene(const SceneHandle& h) {
    World& w = World::Get();
    if (!h.scene || !h.scene->isLoaded() || !h.scene->isLive() || !IsUserScene(w, h.scene)) return false;
    w.SetActiveScene(h.scene);
    return true;
}

int SceneManager::sceneCount() {
    World& w = World::Get();
    int n = 0;
    for (auto& s : w.Scenes()) n += s->isLoaded() && s->isLive() && IsUserScene(w, s.get());
    return n;
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    World::Get().DontDestroyOnLoad(go);
}

void SceneManager::SetAsyncBudget(size_t unitsPerFrame) {
    g_budget = unitsPerFrame;
}
void SceneManager::SetAsyncTimeBudget(double ms) {
    g_budgetMs = ms;
}
void SceneManager::SetWaitForParse(bool wait) {
    g_waitForParse = wait;
}

}  // namespace ew
