// The photo form: slots open the shared camera panel, the learner takes and validates pictures.
#include "App/WidgetFixture.h"
#include "App/Widgets/ButtonSelector.h"
#include "App/Widgets/CameraPhoto.h"
#include "App/Widgets/Photo.h"
#include "App/Widgets/PhotoPhotoTextButton.h"
#include "App/Widgets/TextWithValue.h"
#include "Platform/Media/WebCamTexture.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RawImage.h"
#include "Platform/UI/Sprite.h"

namespace {

using namespace WidgetTesting;

// Builds a button node of 100 by 50 whose bottom-left corner is at x, y in its parent. The onClick
// text is inserted as it is, so it must be a JSON list.
std::string ButtonAt(const std::string& name, float x, float y, const std::string& onClick = "[]", bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + R"(, "components": [)" +
           RectJson(x, y, 100, 50) + R"(, {"type": "Image"}, {"type": "Button", "onClick": )" + onClick + "}]}";
}

// Builds a slot with an Open button and a Thumb button that stays hidden until there is a picture.
// The action on Open merely shows the panel; which slot the picture is for comes through the Photo
// component, which is wired to the same button and panel.
std::string Slot(const std::string& name, float y) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Photo", "button": "Open", "cameraPhoto": "/Canvas/Camera",
        "image": "Thumb", "imageButton": "Thumb", "photoData": {"text": ")" + name + R"("}}], "children": [)" +
           ButtonAt("Open", 0, y, R"([{"target": "/Canvas/Camera", "call": "SetActive", "arg": true}])") + ", " +
           ButtonAt("Thumb", 150, y, "[]", false) + "]}";
}

// Builds the whole form: two slots, the submit button, the shared camera panel, hidden at first,
// and a counter of submissions. The slots fill x 0 to 250, and the panel's buttons start at x 600,
// so they do not cover each other and a scripted tap reaches its target. The preview and the
// holder ignore raycasts for the same reason. Text passed as more follows the last root node, so
// it must be empty or begin with a comma.
std::string Form(const std::string& photos, const std::string& more) {
    return R"({"name": "ARCamera", "components": [{"type": "Camera"}, {"type": "CameraFeed", "noise": 30}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           Slot("Slot1", 0) + ", " + Slot("Slot2", 100) + ", " +
           ButtonAt("Submit", 0, 500, R"([])") + R"(,
        {"name": "Form", "components": [{"type": "PhotoPhotoTextButton", "button": "/Canvas/Submit", "photos": )" + photos + R"(,
            "OnClickEvent": [{"target": "/Counter", "call": "UpdateText"}]}]},
        {"name": "Camera", "active": false, "components": [{"type": "CameraPhoto", "_image": "Preview", "TakePhotoButton": "Take",
            "PhotoTakenHolder": "Holder", "buttonSelector": "Actions"}],
         "children": [
            {"name": "Preview", "components": [{"type": "RawImage", "raycastTarget": false}]},
            {"name": "Holder", "active": false, "components": [{"type": "RawImage", "raycastTarget": false}]},
            {"name": "Actions", "components": [{"type": "ButtonSelector"}]},
            )" + ButtonAt("Take", 600, 0, R"([{"target": "/Canvas/Camera", "call": "TakePhoto"}])") + ", " +
           ButtonAt("Validate", 600, 100, R"([{"target": "/Canvas/Camera", "call": "Validate"}])") + ", " +
           ButtonAt("Retake", 600, 200, R"([{"target": "/Canvas/Camera", "call": "Retake"}])") + R"(]}]},
        {"name": "Counter", "components": [{"type": "Text"}, {"type": "TextWithValue"}]})" + more;
}

// Loads the form and answers the two questions the tests ask most: whether a slot has a thumbnail
// and how often the form was submitted. The camera pointer is null until LoadForm has run.
class CameraPhotoTest : public WidgetFixture {
protected:
    // The photos argument is the JSON list of slots the form requires; both slots exist in the
    // scene even when the list is empty.
    void LoadForm(const std::string& photos = R"(["/Canvas/Slot1", "/Canvas/Slot2"])", const std::string& more = "") {
        Load(Form(photos, more));
        camera = Get<CameraPhoto>("/Canvas/Camera");
    }
    bool HasPicture(const std::string& slot) { return Get<Photo>(slot)->GetImage()->sprite() != nullptr; }
    // The form's OnClickEvent calls UpdateText on the counter, so its value is the number of
    // accepted submissions.
    int Submitted() { return Get<TextWithValue>("/Counter")->counter; }

    CameraPhoto* camera = nullptr;
};

TEST_F(CameraPhotoTest, APictureTakenForOneSlotBecomesThatSlotsThumbnailOnly) {
    LoadForm();
    Play(R"([{"tap": "/Canvas/Slot1/Open"}, {"tap": "/Canvas/Camera/Take"}])");
    EXPECT_TRUE(PlayScript::FindNode("/Canvas/Camera/Holder")->ActiveSelf());
    // Take is blocked while a picture is waiting for a decision; Retake below makes it usable
    // again.
    EXPECT_FALSE(Get<Button>("/Canvas/Camera/Take")->IsInteractable());
    Play(R"([{"tap": "/Canvas/Camera/Retake"}, {"tap": "/Canvas/Camera/Take"}, {"tap": "/Canvas/Camera/Validate"}])");
    EXPECT_TRUE(HasPicture("/Canvas/Slot1"));
    EXPECT_FALSE(HasPicture("/Canvas/Slot2"));
    EXPECT_TRUE(PlayScript::FindNode("/Canvas/Slot1/Thumb")->ActiveSelf());
    EXPECT_FALSE(PlayScript::FindNode("/Canvas/Camera")->ActiveSelf()) << "validating closes the panel";
    EXPECT_FALSE(camera->GetWebCamTexture()->isPlaying());
    const std::shared_ptr<Sprite> sprite = Get<Photo>("/Canvas/Slot1")->GetImage()->sprite();
    EXPECT_EQ(sprite->texture()->width(), camera->GetWebCamTexture()->width());
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);

    // A tap on the thumbnail shows the picture in the panel again.
    Play(R"([{"tap": "/Canvas/Slot1/Thumb"}])");
    EXPECT_TRUE(PlayScript::FindNode("/Canvas/Camera")->ActiveSelf());
    // The panel shows the very texture held by the thumbnail's sprite, not a new picture from the
    // camera.
    EXPECT_EQ(Get<RawImage>("/Canvas/Camera/Holder")->texture(), sprite->texture());
}

TEST_F(CameraPhotoTest, ASecondValidationWithoutANewStartSetsNoThumbnail) {
    LoadForm();
    Play(R"([{"tap": "/Canvas/Slot1/Open"}, {"tap": "/Canvas/Camera/Take"}, {"tap": "/Canvas/Camera/Validate"}])");
    // The thumbnail is removed by hand so that a second Validate which still remembered the slot
    // would be seen to fill it again.
    Get<Photo>("/Canvas/Slot1")->GetImage()->SetSprite(nullptr);
    camera->Validate();
    EXPECT_FALSE(HasPicture("/Canvas/Slot1"));
    EXPECT_FALSE(HasPicture("/Canvas/Slot2"));
}

TEST_F(CameraPhotoTest, TheFormIsSubmittedOnlyWhenEverySlotHasAPicture) {
    LoadForm();
    // Submit is tapped once with no picture and once with a single picture; neither may count, so
    // the total stays at 0 until the second slot is filled.
    Play(R"([{"tap": "/Canvas/Submit"}, {"tap": "/Canvas/Slot1/Open"}, {"tap": "/Canvas/Camera/Take"},
             {"tap": "/Canvas/Camera/Validate"}, {"tap": "/Canvas/Submit"}])");
    EXPECT_EQ(Submitted(), 0);
    Play(R"([{"tap": "/Canvas/Slot2/Open"}, {"tap": "/Canvas/Camera/Take"}, {"tap": "/Canvas/Camera/Validate"},
             {"tap": "/Canvas/Submit"}])");
    EXPECT_EQ(Submitted(), 1);
    EXPECT_TRUE(HasPicture("/Canvas/Slot2"));
}

TEST_F(CameraPhotoTest, AFormWithoutSlotsIsSubmittedAtOnce) {
    // With no slots listed there is nothing left to wait for, so the first tap on Submit counts.
    LoadForm("[]");
    Play(R"([{"tap": "/Canvas/Submit"}])");
    EXPECT_EQ(Submitted(), 1);
}

TEST_F(CameraPhotoTest, WithoutThePermissionTheCameraStillStartsAndItsActionsAreRebuilt) {
    Application::SetSetting("permissions.denied", CameraPhoto::kCameraPermission);
    LoadForm();
    // The list of requests may already hold entries, so the test compares its growth: opening the
    // panel must ask exactly once.
    const std::size_t requests = Application::PermissionRequests().size();
    Play(R"([{"tap": "/Canvas/Slot1/Open"}])");
    // Cleared before the checks, because a failing ASSERT below would leave the test early with
    // the denial still set. The refusal already given stays in force, as the authorization check
    // shows.
    Application::SetSetting("permissions.denied", "");
    EXPECT_EQ(Application::PermissionRequests().size(), requests + 1);
    EXPECT_FALSE(Application::HasUserAuthorization(CameraPhoto::kCameraPermission));
    ASSERT_TRUE(camera->GetWebCamTexture());
    EXPECT_EQ(Get<RawImage>("/Canvas/Camera/Preview")->liveTexture(), camera->GetWebCamTexture());
    EXPECT_TRUE(Get<Button>("/Canvas/Camera/Take")->IsInteractable());
}

TEST_F(CameraPhotoTest, EachCameraStartShowsTheNewCameraPictureOnThePreviewSurfaceOnly) {
    LoadForm(R"(["/Canvas/Slot1", "/Canvas/Slot2"])", R"(, {"name": "Board", "components": [{"type": "MeshRenderer"}]},
        {"name": "Poster", "components": [{"type": "MeshRenderer"}]})");
    auto* board = Get<MeshRenderer>("/Board");
    auto* poster = Get<MeshRenderer>("/Poster");
    auto shared = std::make_shared<Material>("Wall");
    // Both surfaces start with one shared material. Setting the camera picture on it directly
    // would show it on the poster too, so the board has to get a copy of its own first.
    board->material = poster->material = shared;
    // Set before the panel opens, since the texture is handed to the renderer when the camera
    // starts.
    camera->_imageRenderer = board;

    Play(R"([{"tap": "/Canvas/Slot1/Open"}])");
    // Holding this pointer keeps the first texture alive, so the later comparison cannot be misled
    // by a reused address.
    const std::shared_ptr<WebCamTexture> first = camera->GetWebCamTexture();
    ASSERT_TRUE(first);
    EXPECT_EQ(board->material->GetMainTexture().live, first);
    EXPECT_EQ(board->material->GetTexture("_BaseMap").live, first);
    EXPECT_NE(board->material, shared) << "the surface's own copy of the material";
    EXPECT_FALSE(poster->material->GetMainTexture()) << "a surface sharing the material keeps its texture";

    // Validating closes the panel, and opening it for the second slot starts the camera again. The
    // board must then be given the new texture, or it would go on showing the one from the first
    // start.
    Play(R"([{"tap": "/Canvas/Camera/Take"}, {"tap": "/Canvas/Camera/Validate"}, {"tap": "/Canvas/Slot2/Open"}])");
    const std::shared_ptr<WebCamTexture> second = camera->GetWebCamTexture();
    ASSERT_NE(second, first) << "each start makes a new camera texture";
    EXPECT_EQ(board->material->GetMainTexture().live, second);
    EXPECT_TRUE(second->isPlaying());

    // A preview surface without a material gets one.
    poster->material = nullptr;
    camera->_imageRenderer = poster;
    // Called directly while the panel is still open for the second slot, so the start itself has
    // to create the missing material and put the picture on it.
    camera->StartCamera(Get<Photo>("/Canvas/Slot1"));
    ASSERT_TRUE(poster->material);
    EXPECT_EQ(poster->material->GetMainTexture().live, camera->GetWebCamTexture());
}

}  // namespace
