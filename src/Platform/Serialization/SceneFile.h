#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Serialization/SceneSource.h"

#include <memory>
#include <string>

class Object;
class Scene;

/// The JSON scene format: nested nodes with their transform and typed components, references by
/// path, templates and scene listeners; see docs/scene-format.md.
namespace SceneFile {

/// Builds the whole scene, not yet loaded (no component callback has run). Any fault of the
/// document fails the read with one error naming the file and the place in it.
Result<std::unique_ptr<Scene>> Read(const SceneSource& source);

/// Sets a registered field of an object from JSON text, as a scene would; references resolve
/// against the loaded scenes and the object's node.
Error SetField(Object& object, const std::string& fieldName, const std::string& jsonValue);
/// The field's value as JSON text; empty when there is no such field.
std::string GetField(Object& object, const std::string& fieldName);

}  // namespace SceneFile
