/*
 * Pins the default values of the plain data records and the JSON they are stored as. Records are
 * filled in, turned into text by JsonRecord, and in two tests read back into a fresh object. Two
 * tests compare the whole text, so renaming or reordering a field breaks them even when a round
 * trip would still succeed.
 */
#include "App/AR/QRCodeDataInfo.h"
#include "App/Data/Box.h"
#include "App/Data/ObjectIdentity.h"
#include "App/Data/Quaternion.h"
#include "App/Data/Transform.h"
#include "App/Data/Vector3.h"

#include <gtest/gtest.h>

namespace {

TEST(DataRecordsTest, DefaultsAndTheSumOfVectors) {
    EXPECT_EQ(Data::Vector3(), Data::Vector3(0, 0, 0));
    EXPECT_EQ(Data::Vector3(1, 2, 3) + Data::Vector3(0.5f, -2, 1), Data::Vector3(1.5f, 0, 4));
    EXPECT_EQ(Data::Quaternion(), Data::Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Data::Box(), Data::Box(Data::Vector3(), Data::Vector3()));
    Data::ObjectIdentityTransform object;
    EXPECT_FALSE(object.Transform.Position || object.Transform.Rotation || object.Transform.Scale);
}

TEST(DataRecordsTest, TheConfigurationReadsBackWhatItWrites) {
    QRCodeConfigurationState state;
    state.qRCodeDataInfos.emplace_back("QR-01", "Armoire", Data::Box({0.1f, -2, 3.5f}, {1, 1, 0.25f}));
    state.qRCodeDataInfos.emplace_back("QR-02", "", Data::Box());
    const std::string text = JsonRecord::ToText(state);
    // The float 0.1f has to come out as 0.1, without the digits a widening to double would add,
    // and whole numbers keep their ".0".
    EXPECT_NE(text.find(R"("Center":{"x":0.1,"y":-2.0,"z":3.5})"), std::string::npos) << text;
    QRCodeConfigurationState read;
    // An empty message means success. The assertion stops the test there, so a failed read is not
    // compared further.
    ASSERT_EQ(JsonRecord::ReadText(text, read).message, "");
    EXPECT_EQ(read.qRCodeDataInfos, state.qRCodeDataInfos);
}

TEST(DataRecordsTest, TheConfigurationIsWrittenInTheOrderItsFieldsAreDeclared) {
    QRCodeConfigurationState state;
    state.qRCodeDataInfos.emplace_back("QR-01", "Armoire", Data::Box({0.5f, 1, 2}, {1, 1, 0.25f}));
    EXPECT_EQ(JsonRecord::ToText(state), R"({"qRCodeDataInfos":[{"ID":"QR-01","Name":"Armoire","BoxCollider":)"
                                         R"({"Center":{"x":0.5,"y":1.0,"z":2.0},"Size":{"x":1.0,"y":1.0,"z":0.25}}}]})");
}

TEST(DataRecordsTest, AnAbsentPartOfATransformIsNull) {
    Data::ObjectIdentityTransform object;
    object.ID = "pump";
    object.Path = "/Workshop/Pump";
    object.Transform.Rotation = Data::Quaternion(0, 1, 0, 0);
    const std::string text = JsonRecord::ToText(object);
    // Absent parts are written as null instead of being left out, and on reading null they become
    // empty again, not a default vector.
    EXPECT_EQ(text, R"({"ID":"pump","Path":"/Workshop/Pump","Transform":{"Position":null,)"
                    R"("Rotation":{"qx":0.0,"qy":1.0,"qz":0.0,"qw":0.0},"Scale":null}})");
    Data::ObjectIdentityTransform read;
    ASSERT_EQ(JsonRecord::ReadText(text, read).message, "");
    EXPECT_EQ(read.ID, "pump");
    EXPECT_FALSE(read.Transform.Position);
    ASSERT_TRUE(read.Transform.Rotation);
    EXPECT_EQ(*read.Transform.Rotation, Data::Quaternion(0, 1, 0, 0));
}

}  // namespace
