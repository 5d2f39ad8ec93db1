#include "App/Widgets/TextMultiSlides.h"

#include "Platform/Animation/Animator.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"

namespace {

// The label is a child of the button it captions, so the Button is looked up on the label's
// parent. Null comes back for an unset label, a label without a parent or a parent without a
// Button.
Button* ButtonOf(const Ref<Text>& label) {
    Node* parent = label ? label->GetNode().GetParent() : nullptr;
    return parent ? parent->GetComponent<Button>() : nullptr;
}

}  // namespace

// A function-local static gives one Event for the whole class, created at the first call,
// whichever panel makes it.
Event<>& TextMultiSlides::_rightToMiddleAlmostOver() {
    static Event<> event;
    return event;
}
Event<>& TextMultiSlides::_rightToMiddleOver() {
    static Event<> event;
    return event;
}
Event<>& TextMultiSlides::_leftToMiddleAlmostOver() {
    static Event<> event;
    return event;
}
Event<>& TextMultiSlides::_leftToMiddleOver() {
    static Event<> event;
    return event;
}

void TextMultiSlides::Initialize(const TextMultiSlidesData& data) {
    // Listeners owned by this panel: passed over once it is destroyed, and removed then.
    _rightToMiddleOver().AddListener(this, &TextMultiSlides::RightAnimationEnded);
    _leftToMiddleOver().AddListener(this, &TextMultiSlides::LeftAnimationEnded);
    _rightToMiddleAlmostOver().AddListener(this, &TextMultiSlides::RightAnimationAlmostEnded);
    _leftToMiddleAlmostOver().AddListener(this, &TextMultiSlides::LeftAnimationAlmostEnded);
    _animator = Ref<Animator>(GetComponent<Animator>());
    if (nextPageText) {
        nextPageText->SetText(data.nextPageText);
        if (Button* next = ButtonOf(nextPageText))
            next->onClick.AddListener(this, &TextMultiSlides::NextPage);
    }
    if (prevPageText) {
        prevPageText->SetText(data.prevPageText);
        if (Button* previous = ButtonOf(prevPageText))
            previous->onClick.AddListener(this, &TextMultiSlides::PrevPage);
    }
    if (completeButton)
        if (Text* caption = completeButton->GetNode().GetComponentInChildren<Text>(true))
            caption->SetText(data.completeButtonText);
    ShowPage(0);
}

// The static events live on after a panel, so each listener added in Initialize is removed with
// the same object and method.
void TextMultiSlides::OnDestroy() {
    _rightToMiddleOver().RemoveListener(this, &TextMultiSlides::RightAnimationEnded);
    _leftToMiddleOver().RemoveListener(this, &TextMultiSlides::LeftAnimationEnded);
    _rightToMiddleAlmostOver().RemoveListener(this, &TextMultiSlides::RightAnimationAlmostEnded);
    _leftToMiddleAlmostOver().RemoveListener(this, &TextMultiSlides::LeftAnimationAlmostEnded);
}

// Searches by pageId, not by position; with duplicate ids the first slide wins. The pointer leads
// into `_slideData`, so it holds only until that vector changes.
const SlideData* TextMultiSlides::GetPageFromId(int id) const {
    for (const SlideData& slide : _slideData)
        if (slide.pageId == id)
            return &slide;
    return nullptr;
}

// Needs ids running from 0 to size - 1: the id is checked against the slide count and then looked
// up. With slides 0, 1 and 2, ShowPage(2) puts slide 1 in rightText, leaves leftText as it was and
// hides the next button.
void TextMultiSlides::ShowPage(int pageId) {
    if (pageId < 0 || pageId >= static_cast<int>(_slideData.size()))
        return;
    const SlideData* page = GetPageFromId(pageId);
    if (!page)
        return;
    if (centerText)
        centerText->SetText(page->text);
    const SlideData* previous = GetPageFromId(pageId - 1);
    const SlideData* next = GetPageFromId(pageId + 1);
    if (previous && rightText)
        rightText->SetText(previous->text);
    if (next && leftText)
        leftText->SetText(next->text);
    RefreshLayout(previous != nullptr, next != nullptr);
}

// Switches the label's parent, so that the whole button vanishes and not just its caption.
void TextMultiSlides::SetActive(const Ref<Text>& buttonLabel, bool active) {
    if (Node* parent = buttonLabel ? buttonLabel->GetNode().GetParent() : nullptr)
        parent->SetActive(active);
}

void TextMultiSlides::RefreshLayout(bool prevPageExists, bool nextPageExists) {
    SetActive(prevPageText, prevPageExists);
    SetActive(nextPageText, nextPageExists);
    if (completeButton)
        completeButton->GetNode().SetActive(!nextPageExists && showCompleteButtonAtEnd);
}

// Page changes before the animation starts, because the reports read it to pick texts and
// alignments. It is not clamped here; RefreshLayout hides the next button on the last page.
void TextMultiSlides::NextPage() {
    Page += 1;
    EnablePageButtons(false);
    StartRightAnimation();
}

void TextMultiSlides::PrevPage() {
    // On leaving the last page the complete button goes at once instead of staying until ShowPage
    // runs. With three slides this is Page 2, as 2 + 1 == 3.
    if (Page + 1 == static_cast<int>(_slideData.size()) && completeButton)
        completeButton->GetNode().SetActive(false);
    Page -= 1;
    EnablePageButtons(false);
    StartLeftAnimation();
}

// Locked buttons keep a second click from moving Page again while a slide is still running.
void TextMultiSlides::EnablePageButtons(bool state) {
    if (Button* previous = ButtonOf(prevPageText))
        previous->SetInteractable(state);
    if (Button* next = ButtonOf(nextPageText))
        next->SetInteractable(state);
}

void TextMultiSlides::StartRightAnimation() {
    if (_animator)
        _animator->Play("RightToMiddle");
}

void TextMultiSlides::StartLeftAnimation() {
    if (_animator)
        _animator->Play("LeftToMiddle");
}

void TextMultiSlides::RightToMiddleAlmostOver() { _rightToMiddleAlmostOver().Invoke(); }
void TextMultiSlides::RightToMiddleOver() { _rightToMiddleOver().Invoke(); }
void TextMultiSlides::LeftToMiddleAlmostOver() { _leftToMiddleAlmostOver().Invoke(); }
void TextMultiSlides::LeftToMiddleOver() { _leftToMiddleOver().Invoke(); }

void TextMultiSlides::RightAnimationAlmostEnded() { RefreshAlignments(); }
void TextMultiSlides::LeftAnimationAlmostEnded() { RefreshAlignments(); }

void TextMultiSlides::RightAnimationEnded() {
    ShowPage(Page);
    EnablePageButtons(true);
}

void TextMultiSlides::LeftAnimationEnded() {
    ShowPage(Page);
    EnablePageButtons(true);
}

void TextMultiSlides::RefreshAlignments() {
    // Each side label takes the alignment of the page whose text `ShowPage` puts in it.
    if (const SlideData* page = GetPageFromId(Page); page && centerText)
        centerText->SetAlignment(page->textAlignment);
    if (const SlideData* previous = GetPageFromId(Page - 1); previous && rightText)
        rightText->SetAlignment(previous->textAlignment);
    if (const SlideData* next = GetPageFromId(Page + 1); next && leftText)
        leftText->SetAlignment(next->textAlignment);
}

void RegisterTextMultiSlides(TypeRegistry& registry) {
    registry.Register<TextMultiSlides>("TextMultiSlides")
        .Describe("A paged text: the current page in the centre label, its neighbours in the side labels; the page buttons slide to the next or previous page through the \"RightToMiddle\" and \"LeftToMiddle\" animations, and the complete button shows on the last page.")
        .Fields(VONTRA_FIELDS(centerText, leftText, rightText, nextPageText, prevPageText, Page, completeButton,
                              showCompleteButtonAtEnd, _data, _slideData))
        .Method("NextPage", &TextMultiSlides::NextPage)
        .Method("PrevPage", &TextMultiSlides::PrevPage)
        .Method("RightToMiddleAlmostOver", &TextMultiSlides::RightToMiddleAlmostOver)
        .Method("RightToMiddleOver", &TextMultiSlides::RightToMiddleOver)
        .Method("LeftToMiddleAlmostOver", &TextMultiSlides::LeftToMiddleAlmostOver)
        .Method("LeftToMiddleOver", &TextMultiSlides::LeftToMiddleOver)
        .Property("Page", &TextMultiSlides::GetPage);
}
