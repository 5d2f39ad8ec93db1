#pragma once

#include "App/Data/Transform.h"
#include "Platform/Serialization/JsonRecord.h"

#include <string>

namespace Data {

/// Names a scene object: an identifier and its path in the scene.
class ObjectIdentity {
public:
    std::string ID;
    std::string Path;

    JSON_RECORD(ObjectIdentity, ID, Path)
};

/// An identified object with its transform (empty when created).
class ObjectIdentityTransform : public ObjectIdentity {
public:
    Data::Transform Transform;

    // The inherited members are named with this type, so that each field reads from it.
    JSON_RECORD_FIELDS(ObjectIdentityTransform,
                       (::JsonRecord::Field<ObjectIdentityTransform, std::string>{"ID", &ObjectIdentityTransform::ID}),
                       (::JsonRecord::Field<ObjectIdentityTransform, std::string>{"Path", &ObjectIdentityTransform::Path}),
                       JSON_FIELD(Transform))
};

}  // namespace Data
