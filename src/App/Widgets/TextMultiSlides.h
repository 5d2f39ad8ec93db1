#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/ValueCodec.h"
#include "Platform/UI/Text.h"

#include <string>
#include <vector>

class Animator;
class Button;

struct SlideData {
    int pageId = 0;
    std::string text;
    TextAnchor textAlignment = TextAnchor::UpperLeft;
};
VONTRA_SCENE_RECORD(SlideData, pageId, text, textAlignment)

struct TextMultiSlidesData {
    std::string nextPageText;
    std::string prevPageText;
    std::string completeButtonText;
};
VONTRA_SCENE_RECORD(TextMultiSlidesData, nextPageText, prevPageText, completeButtonText)

/// A paged text: the current page in the centre label, its neighbours in the side labels; the
/// page buttons slide to the next or previous page through the "RightToMiddle" and
/// "LeftToMiddle" animations, and the complete button shows on the last page. The animations'
/// notifications are class-wide: every initialised panel hears them (a destroyed one no more).
class TextMultiSlides : public Component {
public:
    void Initialize(const TextMultiSlidesData& data);
    void NextPage();
    void PrevPage();
    void StartRightAnimation();
    void StartLeftAnimation();
    void RightToMiddleAlmostOver();
    void RightToMiddleOver();
    void LeftToMiddleAlmostOver();
    void LeftToMiddleOver();
    const SlideData* GetPageFromId(int id) const;
    int GetPage() const { return Page; }

    // The class-wide notifications.
    static Event<>& _rightToMiddleAlmostOver();
    static Event<>& _rightToMiddleOver();
    static Event<>& _leftToMiddleAlmostOver();
    static Event<>& _leftToMiddleOver();

    Ref<Text> centerText;
    Ref<Text> leftText;
    Ref<Text> rightText;
    Ref<Text> nextPageText;
    Ref<Text> prevPageText;
    int Page = 0;
    Ref<Button> completeButton;
    bool showCompleteButtonAtEnd = true;
    TextMultiSlidesData _data;
    std::vector<SlideData> _slideData;

protected:
    void Start() override { Initialize(_data); }
    void OnDestroy() override;

private:
    void RightAnimationEnded();
    void LeftAnimationEnded();
    void RightAnimationAlmostEnded();
    void LeftAnimationAlmostEnded();
    void RefreshAlignments();
    void EnablePageButtons(bool state);
    void ShowPage(int pageId);
    void RefreshLayout(bool prevPageExists, bool nextPageExists);
    void SetActive(const Ref<Text>& buttonLabel, bool active);

    Ref<Animator> _animator;
};
