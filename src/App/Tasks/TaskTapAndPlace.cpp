/*
 * Runs the pairing as a small state held in two references, the chosen object and the chosen
 * place. Taps set or clear them, choosing a place opens the pop-up, and its buttons lead to
 * ComparePair or Cancel. ComparePair colours the place and starts a one-second routine that puts
 * the normal material back and clears the choice. The routine for a right pair also raises the
 * count, and calls OnDone once it equals the number of objects.
 */
#include "App/Tasks/TaskTapAndPlace.h"

#include "App/AR/ClickableObject.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"

namespace {

// Gives null for an empty reference as well as for a clickable without a renderer, so callers need
// a single test.
Renderer* RendererOf(const Ref<ClickableObject>& clickable) {
    return clickable ? clickable->GetComponent<Renderer>() : nullptr;
}

}  // namespace

std::string TaskTapAndPlace::Describe(const ClickableObject& clickable) {
    return clickable.GetNode().GetName() + " (ClickableObject)";
}

void TaskTapAndPlace::Init() {
    // A restart finds the listeners of the last run still attached (they stay after completion):
    // each is taken off before it is added, so every tap and button is handled once.
    if (m_confirmButtonPopup) {
        m_confirmButtonPopup->onClick.RemoveListener(this, &TaskTapAndPlace::ComparePair);
        m_confirmButtonPopup->onClick.AddListener(this, &TaskTapAndPlace::ComparePair);
    }
    if (m_cancelButtonPopup) {
        m_cancelButtonPopup->onClick.RemoveListener(this, &TaskTapAndPlace::Cancel);
        m_cancelButtonPopup->onClick.AddListener(this, &TaskTapAndPlace::Cancel);
    }
    // The normal look is read from the first place alone and later put back on whichever place was
    // coloured, so the places are expected to share one material. If the first place has no
    // renderer, the configured material is kept.
    if (!m_clickableAreas.empty())
        if (Renderer* first = RendererOf(m_clickableAreas.front()))
            m_normalColorArea = first->material;
    m_placedObjectsCount = 0;
    // The completion of a last run disabled the objects' clickables: they react again.
    for (const Ref<ClickableObject>& object : m_clickableToPlace)
        if (object) {
            object->GetNode().SetActive(true);
            object->SetEnabled(true);
        }
    for (const Ref<ClickableObject>& area : m_clickableAreas)
        if (area)
            area->GetNode().SetActive(true);
    for (const Ref<ClickableObject>& object : m_clickableToPlace)
        if (object) {
            ClickableObject* target = object.get();
            // The listener is a lambda, so it is taken off by owner and name. The name must match
            // the one added below: with two listeners after a restart, one tap would choose the
            // object and at once drop it again.
            object->OnClickEvent.RemoveListener(static_cast<Object*>(this), "SelectObjetToPlace");
            object->OnClickEvent.AddListener(this, "SelectObjetToPlace", [this, target] { SelectObjetToPlace(target); });
        }
    for (const Ref<ClickableObject>& area : m_clickableAreas)
        if (area) {
            ClickableObject* target = area.get();
            area->OnClickEvent.RemoveListener(static_cast<Object*>(this), "SelectArea");
            area->OnClickEvent.AddListener(this, "SelectArea", [this, target] { SelectArea(target); });
        }
}

void TaskTapAndPlace::SelectObjetToPlace(ClickableObject* clickable) {
    Debug::Log("SelectObjetToPlace : " + Describe(*clickable));
    // A second tap on the chosen object drops it, and a tap on another replaces it. A place
    // already chosen is left as it is.
    if (m_selectedClickableToPlace.get() == clickable)
        m_selectedClickableToPlace = nullptr;
    else
        m_selectedClickableToPlace = Ref<ClickableObject>(clickable);
}

void TaskTapAndPlace::SelectArea(ClickableObject* clickable) {
    Debug::Log("SelectArea : " + Describe(*clickable));
    // The object has to be chosen first: until then a tap on a place is logged and otherwise
    // ignored.
    if (!m_selectedClickableToPlace)
        return;
    if (m_selectedArea.get() == clickable) {
        m_selectedArea = nullptr;
        return;
    }
    m_selectedArea = Ref<ClickableObject>(clickable);
    // This loop serves the log only, naming the object that belongs to the tapped place. It has no
    // effect on the choice.
    for (std::size_t i = 0; i < m_clickableAreas.size() && i < m_clickableToPlace.size(); ++i)
        if (m_clickableAreas[i].get() == clickable && m_clickableToPlace[i])
            Debug::Log(Describe(*m_clickableToPlace[i]) + " == " + Describe(*clickable));
    ShowPopup(true);
}

void TaskTapAndPlace::ComparePair() {
    // Hidden before the check, so that the pop-up closes on each path.
    ShowPopup(false);
    if (!m_selectedArea || !m_selectedClickableToPlace) {
        Debug::LogWarning("TaskTapAndPlace " + GetNode().GetName() + ": confirmed with no place chosen");
        ClearChoices();
        return;
    }
    ClickableObject* owner = nullptr;
    // Only positions present in both lists form pairs. With three places and two objects, the
    // place at index 2 finds no owner and counts as a wrong pair. If a place is listed twice, its
    // last position decides.
    for (std::size_t i = 0; i < m_clickableAreas.size() && i < m_clickableToPlace.size(); ++i)
        if (m_clickableAreas[i].get() == m_selectedArea.get())
            owner = m_clickableToPlace[i].get();
    // Held as a Ref because the routine uses it a second later and must be able to tell whether it
    // still exists.
    Ref<Renderer> renderer(RendererOf(m_selectedArea));
    if (owner && owner == m_selectedClickableToPlace.get()) {
        Debug::Log("Correct pair");
        if (renderer)
            renderer->material = m_correctColorArea;
        Node& object = m_selectedClickableToPlace->GetNode();
        object.SetPosition(m_selectedArea->GetNode().GetPosition());
        // A placed object stops reacting to touch, so it can't be chosen again until Init enables
        // it.
        m_selectedClickableToPlace->SetEnabled(false);
        StartRoutine(WaitToValid(renderer));
    } else {
        Debug::Log("Not correct pair");
        if (renderer)
            renderer->material = m_notCorrectColorArea;
        StartRoutine(WaitToResetMaterial(renderer));
    }
}

void TaskTapAndPlace::Cancel() {
    ShowPopup(false);
    // With no place chosen this gives null, and only the choice is cleared.
    if (Renderer* renderer = RendererOf(m_selectedArea))
        renderer->material = m_normalColorArea;
    ClearChoices();
}

Routine TaskTapAndPlace::WaitToValid(Ref<Renderer> renderer) {
    co_await WaitForSeconds(1.0);
    // Counted after the wait, so PlacedObjectsCount rises a second after the confirmation.
    ++m_placedObjectsCount;
    if (renderer) {
        // Logged before the change, so that the message shows the material being replaced beside
        // the normal one.
        LogReset(*renderer);
        // Put back before the place is hidden, so that a restart shows it with its normal look;
        // Init reads that look from the first place.
        renderer->material = m_normalColorArea;
        renderer->GetNode().SetActive(false);
    }
    ClearChoices();
    // With three entries in the list, the third right pair completes the task.
    if (m_placedObjectsCount == static_cast<int>(m_clickableToPlace.size()))
        OnDone();
}

Routine TaskTapAndPlace::WaitToResetMaterial(Ref<Renderer> renderer) {
    co_await WaitForSeconds(1.0);
    if (renderer) {
        LogReset(*renderer);
        renderer->material = m_normalColorArea;
    }
    ClearChoices();
}

void TaskTapAndPlace::LogReset(const Renderer& renderer) const {
    Debug::Log("Reset mat " + renderer.GetNode().GetName() + ", " + MaterialName(renderer.material) + "+" +
               MaterialName(m_normalColorArea));
}

// Reached from the last right pair or from a skip, so it disables the objects and hides the places
// whether or not they were paired.
void TaskTapAndPlace::OnDone() {
    for (const Ref<ClickableObject>& object : m_clickableToPlace)
        if (object)
            object->SetEnabled(false);
    for (const Ref<ClickableObject>& area : m_clickableAreas)
        if (area)
            area->GetNode().SetActive(false);
    ATaskScenario::OnDone();
}

void TaskTapAndPlace::ShowPopup(bool shown) {
    if (m_confirmPopup)
        m_confirmPopup->SetActive(shown);
}

// Drops the two references only: materials and positions are left to the callers.
void TaskTapAndPlace::ClearChoices() {
    m_selectedClickableToPlace = nullptr;
    m_selectedArea = nullptr;
}

// The chosen pair and the count are running state and stay out of the field list; the count can be
// read as a property.
void RegisterTaskTapAndPlace(TypeRegistry& registry) {
    registry.Register<TaskTapAndPlace>("TaskTapAndPlace")
        .Describe("The learner pairs each object with its place by touch: tap an object, tap a place, confirm in the pop-up.")
        .Base<Corvane::Vontra::Runtime::ATaskScenario>()
        .Fields(VONTRA_FIELDS(m_clickableToPlace, m_clickableAreas, m_normalColorArea, m_correctColorArea,
                              m_notCorrectColorArea, m_confirmPopup, m_confirmButtonPopup, m_cancelButtonPopup))
        .Property("m_placedObjectsCount", &TaskTapAndPlace::PlacedObjectsCount);
}
