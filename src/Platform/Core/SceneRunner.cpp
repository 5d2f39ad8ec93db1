/*
 * Keeps track of the current runner and reaches the private state of scenes and components for the
 * runners derived from it. Runners nest through _previous, so they end in reverse order of
 * starting.
 */
#include "Platform/Core/SceneRunner.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/TreeVersion.h"

namespace {

SceneRunner* g_current = nullptr;

}  // namespace

SceneRunner::SceneRunner() : _previous(g_current) {
    g_current = this;
    NoteTreeChanged();  // the loaded scenes are another runner's now
}

SceneRunner::~SceneRunner() {
    if (g_current == this)
        g_current = _previous;
    NoteTreeChanged();
}

SceneRunner* SceneRunner::Current() { return g_current; }

SceneRunner* SceneRunner::Of(const Node& node) {
    Scene* scene = node.GetScene();
    // A scene that is not attached has no runner yet and takes the fallback too.
    if (scene && scene->Runner())
        return scene->Runner();
    return g_current;
}

void SceneRunner::Attach(Scene& scene) {
    scene._loaded = true;
    scene._runner = this;
    NoteTreeChanged();
}

bool SceneRunner::HasStarted(const Component& component) { return component._started; }

void SceneRunner::MarkStarted(Component& component) { component._started = true; }

// Returned by reference, so the runner stores its list index in the component itself.
int& SceneRunner::EnabledSlot(Component& component) { return component._behaviourIndex; }

unsigned char& SceneRunner::Passes(Component& component) { return component._passes; }
