// The captioned panels with a picture: title cards, image-text lists and the slide panel's frame.
#include "App/WidgetFixture.h"
#include "App/Widgets/ButtonImageTextTitle.h"
#include "App/Widgets/ImageTextListButton.h"
#include "App/Widgets/ImageTitleTextMultiSlideButtonList.h"
#include "App/Widgets/TextWithValue.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Text.h"

namespace {

using namespace WidgetTesting;

// Fills captioned panels with data and checks that texts, sprites and colours arrive at the right
// child nodes. The data comes either from an Initialize call in the test or from a `_data` record
// in the scene. The picture nodes start tinted and partly or fully transparent, so a panel that
// forgot to reset the colour would be noticed. The sprite used for this covers a whole blank 64 by
// 32 texture.
std::shared_ptr<Sprite> Picture() {
    auto texture = std::make_shared<Texture2D>(64, 32);
    return Sprite::Create(texture, {0, 0, 64, 32}, {0.5f, 0.5f});
}

class ImageWidgetsTest : public WidgetFixture {};

TEST_F(ImageWidgetsTest, ATitleCardShowsItsPictureTextsAndColouredButton) {
    // The caption lies on the button with raycastTarget off, so the tap further down reaches the
    // button and not the text. The counter stands outside the canvas and serves to count clicks.
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Card", "components": [{"type": "ButtonImageTextTitle", "_image": "Picture", "_text": "Text",
             "_formationText": "Formation", "_moduleText": "Module", "_button": "Open"}],
         "children": [{"name": "Picture", "components": [{"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false}]},
                      {"name": "Text", "components": [{"type": "Text", "raycastTarget": false}]},
                      {"name": "Formation", "components": [{"type": "Text", "raycastTarget": false}]},
                      {"name": "Module", "components": [{"type": "Text", "raycastTarget": false}]},
                      {"name": "Open", "components": [)" + RectJson(0, 0, 200, 80) + R"(, {"type": "Image"}, {"type": "Button"}],
                       "children": [{"name": "Caption", "components": [{"type": "Text", "raycastTarget": false}]}]}]}]},
        {"name": "Counter", "components": [{"type": "Text"}, {"type": "TextWithValue"}]})");
    auto* card = Get<ButtonImageTextTitle>("/Canvas/Card");
    ButtonImageTextTitleData data;
    data.sprite = Picture();
    data.text = "Maintenance";
    data.formationText = "Électricité";
    data.moduleText = "Module 2";
    data.buttonText = "Ouvrir";
    data.buttonColor = {0.9f, 0.3f, 0.1f, 1};
    // Each run of this listener adds one to the counter, which makes the number of onClick calls
    // readable after the tap.
    data.onClick.AddListener(&data, "count", [this] { Get<TextWithValue>("/Counter")->UpdateText(); });
    card->Initialize(data);
    // Compares the shared pointers, so the card must show this very sprite and not an equal copy.
    EXPECT_EQ(Get<Image>("/Canvas/Card/Picture")->sprite(), data.sprite);
    // The scene gave the picture half-transparent black; the card has to replace both the tint and
    // the alpha.
    EXPECT_EQ(Get<Image>("/Canvas/Card/Picture")->color, Color::white());
    EXPECT_EQ(Get<Text>("/Canvas/Card/Formation")->GetText(), "Électricité");
    EXPECT_EQ(Get<Text>("/Canvas/Card/Module")->GetText(), "Module 2");
    EXPECT_EQ(Get<Text>("/Canvas/Card/Open/Caption")->GetText(), "Ouvrir");
    // The colour goes to the Image on the button's own node, while the text above went to its
    // Caption child.
    EXPECT_EQ(Get<Image>("/Canvas/Card/Open")->color, Color(0.9f, 0.3f, 0.1f, 1));
    Play(R"([{"tap": "/Canvas/Card/Open"}])");
    // One tap moves the count from 0 to 2, because each initialisation leaves its own listener on
    // the button. If initialising replaced the earlier listener, this would be 1.
    EXPECT_EQ(Get<TextWithValue>("/Counter")->counter, 2) << "initialised on its first frame and again: two listeners";
}

TEST_F(ImageWidgetsTest, PanelsWithAPictureShowItOpaque) {
    // Both pictures start as red with alpha 0, so neither the hue nor the alpha can pass by
    // chance. Frame carries its data in the scene; List is filled from code below.
    Load(R"({"name": "List", "components": [{"type": "ImageTextListButton", "_text": "Text", "_image": "Picture"}],
             "children": [{"name": "Text", "components": [{"type": "Text"}]}, {"name": "Picture", "components": [{"type": "Image", "color": [1, 0, 0, 0]}]}]},
            {"name": "Frame", "components": [{"type": "ImageTitleTextMultiSlideButtonList", "titleText": "Title", "descriptionText": "Description",
                "titleImage": "Picture", "_data": {"titleText": "Sécurité", "descriptionText": "Trois pages"}}],
             "children": [{"name": "Title", "components": [{"type": "Text"}]}, {"name": "Description", "components": [{"type": "Text"}]},
                          {"name": "Picture", "components": [{"type": "Image", "color": [1, 0, 0, 0]}]}]})");
    // No Initialize call comes before this: Frame has filled itself from `_data` by the time Load
    // returns.
    EXPECT_EQ(Get<Text>("/Frame/Title")->GetText(), "Sécurité");
    EXPECT_EQ(Get<Text>("/Frame/Description")->GetText(), "Trois pages");
    // The record of Frame names no sprite, yet its picture turns white, so the colour does not
    // depend on a sprite being given.
    EXPECT_EQ(Get<Image>("/Frame/Picture")->color, Color::white());
    ImageTextListButtonData data{"Nettoyage", Picture()};
    Get<ImageTextListButton>("/List")->Initialize(data);
    EXPECT_EQ(Get<Text>("/List/Text")->GetText(), "Nettoyage");
    EXPECT_EQ(Get<Image>("/List/Picture")->sprite(), data.image);
    EXPECT_EQ(Get<Image>("/List/Picture")->color, Color::white());
}

}  // namespace
